// Everything the editor uses from the GUI kit.
#pragma once

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/control.h"
#include "platform/gui/frame.h"
#include "platform/gui/knob.h"
#include "platform/gui/movie_bitmap.h"
#include "platform/gui/on_off_button.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/splash_screen.h"
#include "platform/gui/text_label.h"
#include "platform/gui/vertical_switch.h"
