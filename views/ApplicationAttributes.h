#pragma once
// What the application must be told about its windows before it is made.

namespace tvx::views {

// The movie view hands mpv a native window of its own. By default Qt would then make its
// siblings and their ancestors native too, and under the web view's OpenGL composition
// those windows are never drawn: the playlist and the controls showed black. Only the
// movie view's own window is made native.
void setApplicationAttributes();

} // namespace tvx::views
