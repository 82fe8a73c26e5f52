#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

// A write past the file-size limit (ulimit -f) kills the process with
// SIGXFSZ unless the signal is ignored; ignored, the write fails with EFBIG
// like one on a full disk, and every writer keeps the file it was to
// replace and says so. Called first thing in main().
void letWritesFailPastFileSizeLimit();

#endif
