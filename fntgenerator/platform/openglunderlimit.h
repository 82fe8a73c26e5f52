#ifndef OPENGLUNDERLIMIT_H
#define OPENGLUNDERLIMIT_H

// The window draws with Qt's raster engine only, yet Qt's X11 platform maps
// the system's OpenGL driver at start-up to offer OpenGL windows; a software
// driver brings its shader compiler, 100-200 MB of address space. Under an
// address-space limit that room is what the passes and the preview need, so
// the driver is left unloaded there, unless the user chose a GL integration
// in the environment. Called before the application object is made.
void leaveOpenGlUnloadedUnderAddressSpaceLimit();

#endif
