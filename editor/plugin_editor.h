// The plug-in's window: a picture of the instrument and its three pedals with one
// control per parameter, a help line, a value readout, the options and MIDI-learn
// menus and the about panel.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/parameters.h"
#include "editor/instrument_link.h"
#include "platform/gui/gui_kit.h"

class CPluginEditor : public AEffGUIEditor, public CControlListener {
public:
    // The editor of whichever plug-in `link` leads to; the link must outlive it.
    explicit CPluginEditor(InstrumentLink& link);
    ~CPluginEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void beginEdit(int32_t tag) override;
    void endEdit(int32_t tag) override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    // For tests and for the host tool: the views of the open window.
    CControl* getParamControl(int32_t index) const { return paramControls[index]; }
    CMovieBitmap* getDriveLed() const { return driveLed; }
    CMovieBitmap* getPhaserLed() const { return phaserLed; }
    CSplashScreen* getAboutSplash() const { return aboutSplash; }
    CTextLabel* getHelpLine() const { return helpLine; }
    CTextLabel* getValueReadout() const { return valueReadout; }
    COptionMenu* getOptionsMenu() const { return optionsMenu; }
    bool isReadoutVisible() const { return readoutVisible; }

protected:
    void hostIdle() override { link.hostIdle(); }

private:
    void createControls();
    void createOptionsMenu();
    void applyPendingChanges();
    void showReadout(const char* text);
    void updateHelpLine(CPoint where);
    void openLearnMenu(int32_t index);
    void applyOptionChoice(int32_t tag, int32_t entry);

    InstrumentLink& link;
    CBitmap* backgroundBitmap = nullptr;
    CControl* paramControls[kNumParams] = {};
    CMovieBitmap* driveLed = nullptr;
    CMovieBitmap* phaserLed = nullptr;
    CSplashScreen* aboutSplash = nullptr;
    CTextLabel* helpLine = nullptr;
    COptionMenu* learnMenu = nullptr;
    CTextLabel* valueReadout = nullptr;
    int32_t readoutTicks = 0;
    bool readoutVisible = false;
    COptionMenu* optionsMenu = nullptr;
};
