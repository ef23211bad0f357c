// The artwork embedded into the module at build time, looked up by numeric id.
#pragma once

#include <cstddef>

bool findResource(int id, const unsigned char** data, size_t* size);
