#pragma once

// The chat lists draw names, previews and messages that often hold emoji and symbols. The
// first such character in a given size and weight makes Qt open a fallback font engine for
// it on the drawing thread (10 ms and more for a colour emoji collection), which used to
// fall in the middle of the operator's first scroll. The engines for the lists' text styles
// are opened soon after a chat workspace is made, one per turn of the event loop, once per
// process (Qt keeps them for the process's window thread).
namespace chat_text_warm_up {

void schedule();

}  // namespace chat_text_warm_up
