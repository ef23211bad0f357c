// The font files are assembled into the module as they are (QUIBO_FONT_SANS and
// QUIBO_FONT_SANS_BOLD name them at build time): the assembler's .incbin copies 1.4 MB
// in no time, where a generated C array would take the compiler a while.
#include "platform/gui/embedded_fonts.h"

#define QUIBO_TEXT(x) #x
#define QUIBO_EXPAND(x) QUIBO_TEXT(x)
// i686 Windows prefixes C names with an underscore; the other targets do not.
#define QUIBO_ASM_NAME(name) QUIBO_EXPAND(__USER_LABEL_PREFIX__) #name

// COFF has no section stack: the data goes to .rdata and the assembler is sent back to
// .text, where the compiler expects to be after a top-level statement.
#ifdef _WIN32
#define QUIBO_SECTION_BEGIN ".section .rdata,\"dr\"\n"
#define QUIBO_SECTION_END ".text\n"
#define QUIBO_LOCAL_SYMBOL(name) ".globl " QUIBO_ASM_NAME(name) "\n"
#else
#define QUIBO_SECTION_BEGIN ".pushsection .rodata\n"
#define QUIBO_SECTION_END ".popsection\n"
#define QUIBO_LOCAL_SYMBOL(name) ".globl " QUIBO_ASM_NAME(name) "\n.hidden " QUIBO_ASM_NAME(name) "\n"
#endif

#define QUIBO_EMBED(name, path)                                                                    \
    asm(QUIBO_SECTION_BEGIN QUIBO_LOCAL_SYMBOL(name) ".balign 16\n" QUIBO_ASM_NAME(name) ":\n.incbin \"" path \
        "\"\n.byte 0\n" QUIBO_SECTION_END)

QUIBO_EMBED(quiboFontSans, QUIBO_FONT_SANS);
QUIBO_EMBED(quiboFontSansBold, QUIBO_FONT_SANS_BOLD);

extern "C" const unsigned char quiboFontSans[];
extern "C" const unsigned char quiboFontSansBold[];

const unsigned char* embeddedFont(bool bold) { return bold ? quiboFontSansBold : quiboFontSans; }
