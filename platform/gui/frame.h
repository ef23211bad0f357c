// The window's root: it owns the attached views, turns the window's mouse events into
// view calls, and in each idle pass paints what is dirty into its pixel buffer and
// hands the changed area to the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/view.h"
#include "platform/gui/window_backend.h"

class AEffGUIEditor;
class OffscreenWindow;

class CFrame {
public:
    // A null parent window, or QUIBO_GUI_OFFSCREEN=1 in the environment, or a display
    // that cannot be opened, gives an offscreen window.
    CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    bool isOpen() const { return backend != nullptr; }
    const CRect& getViewSize() const { return size; }
    AEffGUIEditor* getEditor() const { return editor; }

    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    // The frame owns a view from the moment it is added.
    bool addView(CView* view);
    // Detaches the view; with `release` the frame also drops its reference.
    bool removeView(CView* view, bool release = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return int(views.size()); }
    CView* getView(int index) const { return views[size_t(index)]; }

    // Mark the whole window, or a part of it, for repainting.
    void setDirty(bool state = true);
    void invalidate(const CRect& area);

    // While a modal view is set, mouse presses go to it alone. Answers false when
    // another modal view is already up.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    void getCurrentLocation(CPoint& where);
    int32_t getMouseButtons();

    // Takes the window's events, then repaints what is dirty. A nested call (from a
    // control's doIdleStuff while it tracks the mouse) only repaints.
    void idle();
    void redrawDirty();
    bool isInsideIdle() const { return insideIdle; }
    // The window's own pass when the host's idle calls are late: the editor's whole
    // idle, as if the host had called it.
    void idleForWindow();
    bool onWheel(float distance);
    bool onArrowKey(int direction, int32_t modifiers);

    CDrawContext* getDrawContext() { return context.get(); }
    WindowBackend& getBackend() { return *backend; }
    // The window system's handle of the frame's window; null offscreen.
    void* nativeWindow() { return backend->nativeWindow(); }
    // Null for a real window.
    OffscreenWindow* getOffscreenWindow() { return offscreen; }
    const PixelImage& getImage() const { return image; }
    bool saveSnapshot(const std::string& path) const;

private:
    void dispatch(const MouseEvent& event);
    CView* viewAt(CPoint where) const;

    CRect size;
    AEffGUIEditor* editor;
    std::unique_ptr<WindowBackend> backend;
    OffscreenWindow* offscreen = nullptr;
    PixelImage image;
    std::unique_ptr<CDrawContext> context;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    CView* trackingView = nullptr;
    CRect dirtyArea;
    bool insideIdle = false;
    bool insideWindowIdle = false;
};
