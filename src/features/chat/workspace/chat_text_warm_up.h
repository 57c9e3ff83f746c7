#pragma once

// The chat lists draw names, previews and messages that often hold emoji and symbols. The
// first such character in a given size and weight makes Qt open a fallback font engine for
// it on the drawing thread (10 ms and more for a colour emoji collection), which used to
// fall in the middle of the operator's first scroll; and the first text of each size and
// weight makes it match and open the theme font's engine for it (fontconfig's match, a few
// milliseconds each), which fell in the frame of the first opening of a conversation. The
// engines for the lists' text styles and the message rows' own are opened soon after a chat
// workspace is made, one per turn of the event loop, once per process (Qt keeps them for the
// process's window thread).
namespace chat_text_warm_up {

void schedule();

}  // namespace chat_text_warm_up
