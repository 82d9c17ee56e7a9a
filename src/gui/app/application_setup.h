// What the desktop program tells Qt about itself before its first window: its name, the
// desktop entry it belongs to and its icon.
#pragma once

namespace venquil {

// Call once, before the QApplication is made: what Qt must know before it starts. The
// browser module shares OpenGL contexts with the program (it is loaded later, as a plugin);
// the setting costs nothing until a capture starts.
void PrepareApplication();

// Call once, right after the QApplication is made. Window titles stay exactly as each window
// writes them: no name is set that the platform would append to every title.
void SetUpApplication();

}  // namespace venquil
