#pragma once

// The chat lists draw names, previews and messages that often hold emoji and symbols. The
// first such character in a given size and weight makes Qt open a fallback font engine for
// it on the drawing thread, which used to fall in the middle of the operator's first
// scroll; and the first text of each size and weight makes it match and open the theme
// font's engine for it (fontconfig's match, a few milliseconds each), which fell in the
// frame of the first opening of a conversation. The engines for the lists' text styles and
// the message rows' own are opened soon after a chat workspace is made, once per process
// (Qt keeps them for the process's window thread), in steps a frame apart.
//
// What one step costs: Qt keeps a text style's engines per script, and the first character
// none of the style's faces has makes it look up the system's fallback faces one by one (one
// fontconfig match each, kept for that style and script) until one has it. The colour emoji
// collection stands far down that list (about 10 ms of matches on a desktop with the Noto
// families), so a customer text style is warmed in six steps: its own faces with Latin,
// Chinese and the symbols the first fallbacks hold; the first leg of the walk towards the
// emoji for both scripts; the second after Latin text, then after Chinese text; the last
// leg after Latin text, then after Chinese text. Every other style is one step.
//
// Then the most frequent Chinese characters are drawn in the styles the message rows show
// Chinese in, a hundred a step: the first time a text item shows a glyph its node has the font
// engine render it, which fell in the first frame of a conversation's rows.
namespace chat_text_warm_up {

// Starts the steps, the first one a frame from now; once per process (later calls do
// nothing and return false). Called on the window thread.
bool schedule();

// How many steps there are, and how many have run in this process (for the tests).
int stepCount();
int stepsTaken();

}  // namespace chat_text_warm_up
