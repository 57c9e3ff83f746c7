#pragma once

namespace local_time_zone {

// Has the C library read the system's time zone once, at start, instead of at every
// conversion to or from local time: with TZ unset, glibc checks /etc/localtime again on
// each mktime() (a file status call each time, several per shown time), which made
// formatting the times of a few hundred rows cost milliseconds. Names the same file in TZ,
// so the zone is the system's as before; a change of the system's zone is seen by the
// next start. Does nothing when TZ is set or the file is missing. Call before any thread
// starts (it sets the environment).
void pinSystemZone();

}  // namespace local_time_zone
