/*
 * Builds the instrument's window from the layout tables when it opens, then keeps it in step with
 * the instrument through the link. User movements arrive in valueChanged, which shows a readout,
 * updates the LEDs and options and forwards parameter changes. Changes made anywhere else are
 * polled in idle through takeChangedParameters. Idle also drives the help line and hides the
 * readout after a quiet spell. open must run before idle or valueChanged touch any view. close
 * nulls every view pointer again.
 */
#include "editor/plugin_editor.h"

#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/help_texts.h"
#include "editor/readout_text.h"

namespace {

// Idle passes a readout stays up after the last change.
constexpr int32_t kReadoutIdlePasses = 100;

// Artwork loaded for the controls at each open, in the order it is loaded.
constexpr int32_t kControlArtwork[] = {kBmpAbout,       kBmpKnobDot,     kBmpWahPedal,     kBmpTabBrilliant,
                                       kBmpTabTreble,   kBmpTabMedium,   kBmpTabSoft,      kBmpTabPickupCD,
                                       kBmpTabPickupAB, kBmpSmallKnob,   kBmpModeSwitch,   kBmpToggle,
                                       kBmpLed,         kBmpFootswitch};
// Sizes the bitmap array in LoadedArtwork.
constexpr size_t kArtworkCount = sizeof kControlArtwork / sizeof kControlArtwork[0];

// Owns one bitmap per id in kControlArtwork for the length of one open.
struct LoadedArtwork {
    CBitmap* bitmaps[kArtworkCount] = {};

    LoadedArtwork() {
        for (size_t i = 0; i < kArtworkCount; ++i) bitmaps[i] = new CBitmap(kControlArtwork[i]);
    }
    // The views hold their own references; the editor keeps none.
    ~LoadedArtwork() {
        for (CBitmap* b : bitmaps) b->forget();
    }
    // Linear search by id. An id outside kControlArtwork, such as kBmpBackground, gives nullptr.
    CBitmap* operator[](int32_t id) const {
        for (size_t i = 0; i < kArtworkCount; ++i)
            if (kControlArtwork[i] == id) return bitmaps[i];
        return nullptr;
    }
};

// Picks the view class from the row's kind, with the parameter index as tag. A knob gets no
// background and uses its artwork as the handle. Only animated knobs and vertical switches use
// frames and frameHeight.
CControl* makeControl(const ControlLayout& c, CControlListener* listener, const LoadedArtwork& art) {
    CBitmap* bitmap = art[c.artwork];
    switch (c.kind) {
    case ControlKind::OnOffButton: return new COnOffButton(c.rect, listener, c.parameter, bitmap, 0);
    case ControlKind::Knob: return new CKnob(c.rect, listener, c.parameter, nullptr, bitmap, CPoint{0, 0});
    case ControlKind::AnimKnob:
        return new CAnimKnob(c.rect, listener, c.parameter, c.frames, c.frameHeight, bitmap, CPoint{0, 0});
    case ControlKind::VerticalSwitch:
        return new CVerticalSwitch(c.rect, listener, c.parameter, c.frames, c.frameHeight, c.frames, bitmap,
                                   CPoint{0, 0});
    }
    // Reached only for a kind outside the four enumerators.
    return nullptr;
}

}  // namespace

// The background bitmap lives as long as the editor and is reused by every open.
CPluginEditor::CPluginEditor(InstrumentLink& link) : link(link) {
    backgroundBitmap = new CBitmap(kBmpBackground);
    rect = CRect(0, 0, kEditorWidth, kEditorHeight);
}

CPluginEditor::~CPluginEditor() {
    // Closing first releases the frame and its views while the background is still held.
    if (frame) close();
    if (backgroundBitmap) backgroundBitmap->forget();
}

bool CPluginEditor::open(void* parentWindow) {
    AEffGUIEditor::open(parentWindow);

    // The background's own size sets the window, falling back to 720 x 320 if it did not load.
    int width = backgroundBitmap->isLoaded() ? backgroundBitmap->getWidth() : kEditorWidth;
    int height = backgroundBitmap->isLoaded() ? backgroundBitmap->getHeight() : kEditorHeight;
    CFrame* newFrame = new CFrame(CRect(0, 0, width, height), parentWindow, this);
    newFrame->setBackground(backgroundBitmap);
    {
        // This block scopes the artwork: once every view holds its bitmap, the destructor drops
        // the editor's references.
        LoadedArtwork art;
        for (const ControlLayout& c : kControlLayout) {
            // The slot and the tag are both the parameter index, which applyPendingChanges and
            // updateHelpLine rely on.
            paramControls[c.parameter] = makeControl(c, this, art);
            newFrame->addView(paramControls[c.parameter]);
            // This puts the drive LED right after kDriveLevel and the phaser LED right after
            // kPhaserManual in the frame's view order.
            for (const LedLayout& led : kLedLayout) {
                if (led.after != c.parameter) continue;
                auto* view = new CMovieBitmap(led.rect, this, led.tag, kLedFrames, kLedFrameHeight, art[kBmpLed]);
                (led.tag == kTagDriveLed ? driveLed : phaserLed) = view;
                newFrame->addView(view);
            }
        }

        // The plate's rectangle comes from the about artwork's size at kAboutPlateOrigin, apart
        // from the smaller click rectangle.
        CBitmap* plate = art[kBmpAbout];
        CRect plateRect(kAboutPlateOrigin.x, kAboutPlateOrigin.y, kAboutPlateOrigin.x + plate->getWidth(),
                        kAboutPlateOrigin.y + plate->getHeight());
        aboutSplash = new CSplashScreen(kAboutClickRect, this, kTagAbout, plate, plateRect);
        aboutSplash->setTransparency(true);
        newFrame->addView(aboutSplash);
    }

    // The readout is not added here; showReadout adds it when a value first needs showing.
    valueReadout = new CTextLabel(kReadoutRect, nullptr, nullptr, 0);
    valueReadout->setFont(kNormalFontSmall);
    valueReadout->setFontColor(kWhiteCColor);
    valueReadout->setBackColor(kBlackCColor);
    valueReadout->setFrameColor(kGreyCColor);
    valueReadout->setHoriAlign(kCenterText);

    // Unlike the readout, the help line stays in the frame for the whole open.
    helpLine = new CTextLabel(kHelpLineRect, nullptr, nullptr, 0);
    helpLine->setFont(kSystemFont);
    helpLine->setFontColor(kWhiteCColor);
    helpLine->setTransparency(true);
    helpLine->setHoriAlign(kLeftText);
    newFrame->addView(helpLine);

    frame = newFrame;  // the options menu needs the frame to be attached to
    createOptionsMenu();
    setKnobMode(kLinearMode);

    // Every value goes into the controls.
    link.markAllChanged();
    // With every bit set, each control and both LEDs receive the current value. This needs all of
    // them created above, or the null pointers would be dereferenced.
    applyPendingChanges();
    return true;
}

// Each submenu's tag is what valueChanged and applyOptionChoice use to find its option. The
// checked entry is the option minus 1, e.g. velocity curve 2 checks "Natural".
void CPluginEditor::createOptionsMenu() {
    struct Submenu {
        int32_t tag;
        const char* title;
        EditorOption option;
        std::initializer_list<const char*> entries;
    };
    const Submenu submenus[] = {
        {kTagTuningMenu, "Global Tuning", EditorOption::Tuning,
         {"A=437 Hz", "A=438 Hz", "A=439 Hz", "A=440 Hz", "A=441 Hz", "A=442 Hz", "A=443 Hz"}},
        {kTagVelocityMenu, "Velocity Curve", EditorOption::VelocityCurve, {"Linear", "Natural", "Hard", "Very Hard"}},
        {kTagTransposeMenu, "Octave Transpose", EditorOption::Transpose,
         {"One Octave UP", "No Transpose", "One Octave DOWN"}},
    };
    optionsMenu = new COptionMenu(kOptionsMenuRect, this, kTagOptionsMenu, nullptr, nullptr,
                                  kNoDrawStyle | kNoTextStyle | k3DIn);
    optionsMenu->addEntry("-TGlobal Options");
    optionsMenu->addEntry("-");
    for (const Submenu& m : submenus) {
        auto* submenu = new COptionMenu(CRect(), this, m.tag, nullptr, nullptr, kCheckStyle | k3DIn);
        optionsMenu->addEntry(submenu, m.title);
        for (const char* entry : m.entries) submenu->addEntry(entry);
        submenu->setValue(float(link.option(m.option) - 1));
        submenu->forget();  // the options menu holds it
    }
    frame->addView(optionsMenu);
}

void CPluginEditor::close() {
    // While hidden, the readout belongs to no frame, so its reference is released here. Deleting
    // the frame releases all the other views.
    if (valueReadout && !readoutVisible) valueReadout->forget();
    delete frame;
    frame = nullptr;
    // With the pointers cleared and readoutVisible false, idle and the destructor see a closed
    // editor.
    for (CControl*& control : paramControls) control = nullptr;
    driveLed = phaserLed = nullptr;
    aboutSplash = nullptr;
    helpLine = nullptr;
    learnMenu = nullptr;
    valueReadout = nullptr;
    optionsMenu = nullptr;
    readoutTicks = 0;
    readoutVisible = false;
    AEffGUIEditor::close();
}

// Bit i stands for parameter i; the 23 parameters fit in the 32-bit mask.
void CPluginEditor::applyPendingChanges() {
    // Whichever thread set a parameter (the audio thread included) only marked it in the
    // core; the control takes the value here.
    uint32_t changed = link.takeChangedParameters();
    for (int32_t i = 0; i < kNumParams; ++i) {
        if (!(changed & (1u << i))) continue;
        float value = link.parameter(i);
        paramControls[i]->setValue(value);
        // Each LED mirrors its pedal's on/off switch.
        if (i == kDriveOn) driveLed->setValue(value);
        if (i == kPhaserOn) phaserLed->setValue(value);
    }
}

// The readout is added only on its first showing. Every call restarts the countdown that idle uses
// to remove it.
void CPluginEditor::showReadout(const char* text) {
    if (!readoutVisible) {
        frame->addView(valueReadout);
        readoutVisible = true;
    }
    readoutTicks = 0;
    valueReadout->setText(text);
    valueReadout->setDirty();
}

// Option menus and the LEDs and splash have tags outside 0..kNumParams, so only real controls
// reach link.setParameter. For an option menu the value is the chosen entry index.
void CPluginEditor::valueChanged(CDrawContext*, CControl* control) {
    int32_t tag = control->getTag();
    float value = control->getValue();
    char text[64];
    // The C/D value comes from the instrument because it decides how the A/B readout reads.
    float pickupCD = link.parameter(kPickupCD);
    if (formatReadout(tag, value, pickupCD, link.hostTempo(), text, sizeof text)) showReadout(text);
    if (tag == kDriveOn) driveLed->setValue(value);
    if (tag == kPhaserOn) phaserLed->setValue(value);
    if (tag == kTagTuningMenu || tag == kTagVelocityMenu || tag == kTagTransposeMenu)
        applyOptionChoice(tag, int32_t(value));
    // Not the automation path: the host learns of the change through the gesture.
    if (tag >= 0 && tag < kNumParams) link.setParameter(tag, value);
    control->setDirty();
}

// The gesture brackets the setParameter calls that valueChanged makes while the control is held.
void CPluginEditor::beginEdit(int32_t tag) { link.beginGesture(tag); }

void CPluginEditor::endEdit(int32_t tag) { link.endGesture(tag); }

void CPluginEditor::idle() {
    // Hosts may call idle while the window is closed.
    if (!frame || !frame->isOpen()) return;
    applyPendingChanges();
    CPoint where;
    frame->getCurrentLocation(where);
    updateHelpLine(where);
    // Because the count is pre-incremented, the readout goes on the 101st pass after the last
    // showReadout. It is removed without being released, so it can be added again and close can
    // release it.
    if (readoutVisible && ++readoutTicks > kReadoutIdlePasses) {
        frame->removeView(valueReadout, false);
        readoutVisible = false;
        frame->setDirty();
    }
    AEffGUIEditor::idle();
}

// The pointer is hit-tested against each control's rectangle with edges included. A right click
// opens that control's learn menu. Away from every control, the line shows the learn prompt while
// learning and is empty otherwise.
void CPluginEditor::updateHelpLine(CPoint where) {
    // Edges count, and the lower index wins where two controls touch.
    for (int32_t i = 0; i < kNumParams; ++i) {
        const CRect& r = paramControls[i]->getViewSize();
        if (where.x < r.left || where.x > r.right || where.y < r.top || where.y > r.bottom) continue;
        helpLine->setText(kParameterInfo[i].help);
        helpLine->setValue(1.0f);
        helpLine->setDirty();
        if (frame->getMouseButtons() == kRButton) {
            // The menu holds the editor until a choice is made: show what it is for first.
            frame->redrawDirty();
            openLearnMenu(i);
        }
        return;
    }
    if (link.isLearning()) {
        helpLine->setText(kLearnPrompt);
        frame->setDirty();
        helpLine->setValue(1.0f);
    } else {
        helpLine->setText("");
        helpLine->setValue(0.0f);
    }
    // The label's value is 1 while it shows text and 0 when it is empty.
    if (helpLine->getValue() > 0.0f) helpLine->setDirty();
}
