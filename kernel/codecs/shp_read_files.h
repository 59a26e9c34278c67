#pragma once
// Shapefiles and dBASE tables opened for reading through file hooks that read
// the files in large pieces: Shapelib seeks and reads once per record, which
// through stdio costs two or three system calls a record; here a record is
// mostly served from memory. A library without the hooked openings is
// opened plainly.
#include <shapefil.h>

#include <string>

#include "kernel/codecs/shp_calls.h"

namespace polvex {

// The .shp (with its .shx) at `path` opened read-only; null when it cannot be opened.
SHPHandle OpenShpForReading(const ShapelibCalls& calls, const std::string& path);
// The .dbf at `path` opened read-only; null when it cannot be opened.
DBFHandle OpenDbfForReading(const ShapelibCalls& calls, const std::string& path);

// The file hooks: every hook of the library's defaults, the file ones
// replaced by buffered read-only ones (a file opened for writing is refused).
SAHooks BufferedReadHooks(const ShapelibCalls& calls);

}  // namespace polvex
