// The TrueType files of the editor's typefaces, built into the module.
#pragma once

// DejaVu Sans or DejaVu Sans Bold, as the font file's bytes.
const unsigned char* embeddedFont(bool bold);
