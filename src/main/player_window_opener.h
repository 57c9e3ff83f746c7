#pragma once

class WindowRuntime;

// The floating player window of a workspace window. installOn() registers on the
// workspace's MultiWindowService the opener that the chat's video cards (and the notice
// card) ask: the first video opens a player window of its own (role player, its scope's
// source the workspace, the payload in its launch scope); later videos of the same
// workspace reuse that window through the inter-window call `player.open`. The player
// borrows the workspace's operator token through `auth.token`, which every workspace
// window answers from its token store.
namespace player_window_opener {

void installOn(WindowRuntime &workspace);

}  // namespace player_window_opener
