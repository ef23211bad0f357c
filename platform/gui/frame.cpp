/*
 * Runs the editor's window. A frame owns its child views, the pixel image they draw into, and a
 * window backend that collects mouse events and shows the image. Each idle pass takes the
 * backend's pending events, routes them to views, then repaints only the dirty area and presents
 * it. Without a parent window, or when QUIBO_GUI_OFFSCREEN is 1, an offscreen backend takes its
 * place. The frame holds one reference for each child view and one for the background bitmap.
 */
#include "platform/gui/frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/offscreen_window.h"
#include "platform/gui/png_codec.h"

namespace {

// Chooses the window system at build time: Win32 on Windows, X11 everywhere else.
std::unique_ptr<WindowBackend> createSystemWindow(void* parentWindow, int width, int height) {
#ifdef _WIN32
    return createWin32Window(parentWindow, width, height);
#else
    return createX11Window(parentWindow, width, height);
#endif
}

bool offscreenRequested() {
    const char* env = std::getenv("QUIBO_GUI_OFFSCREEN");
    // Only the exact text 1 turns offscreen mode on; an unset variable or any other value leaves
    // it off.
    return env && std::strcmp(env, "1") == 0;
}

}  // namespace

CFrame::CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor)
    : size(size), editor(editor), image(size.width(), size.height()) {
    if (parentWindow && !offscreenRequested()) backend = createSystemWindow(parentWindow, size.width(), size.height());
    // A system window that could not be made leaves backend null, and the offscreen backend is
    // used then too.
    if (backend) {
        // Only a system window gets the idle request; the callback captures this.
        backend->setIdleRequest([this] { idleForWindow(); });
    } else {
        auto window = std::make_unique<OffscreenWindow>();
        offscreen = window.get();
        backend = std::move(window);
    }
    context = createDrawContext(image);
    // The whole frame starts dirty so the first pass paints everything.
    dirtyArea = CRect(0, 0, size.width(), size.height());
}

CFrame::~CFrame() {
    modalView = nullptr;
    trackingView = nullptr;
    // Views may look at the frame while they go, so detach each before its release.
    std::vector<CView*> owned;
    // Swapping empties views before any release, so a view that calls isChild or removeView while
    // going finds nothing.
    owned.swap(views);
    for (CView* view : owned) {
        view->removed();
        view->forget();
    }
    if (background) background->forget();
    context.reset();
    // The backend is reset explicitly here, after the draw context.
    backend.reset();
}

void CFrame::setBackground(CBitmap* bitmap) {
    // Remembering the new bitmap before forgetting the old one keeps it alive when the same bitmap
    // is set again.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty();
}

bool CFrame::addView(CView* view) {
    // Null or already added views are refused. The frame keeps the caller's reference and releases
    // it on removal or destruction.
    if (!view || isChild(view)) return false;
    views.push_back(view);
    view->attached(this);
    view->setDirty();
    return true;
}

bool CFrame::removeView(CView* view, bool release) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) return false;
    views.erase(it);
    if (trackingView == view) trackingView = nullptr;
    // The area the view covered is repainted, showing what lay beneath it.
    invalidate(view->getViewSize());
    view->removed();
    if (release) view->forget();
    return true;
}

bool CFrame::isChild(const CView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

void CFrame::setDirty(bool state) {
    // Passing false does nothing; only a redraw clears the dirty area.
    if (state) invalidate(CRect(0, 0, size.width(), size.height()));
}

void CFrame::invalidate(const CRect& area) {
    // Dirty areas merge into one bounding rectangle, clipped to the frame: (0,0,10,10) and
    // (50,50,60,60) give (0,0,60,60).
    dirtyArea = dirtyArea.united(area.intersection(CRect(0, 0, size.width(), size.height())));
}

bool CFrame::setModalView(CView* view) {
    // A second modal view is refused while one is shown; passing null closes the current one.
    if (view && modalView) return false;
    if (modalView) invalidate(modalView->getViewSize());
    modalView = view;
    if (modalView) {
        modalView->attached(this);
        modalView->setDirty();
        // Showing a modal view drops any drag in progress without sending it onMouseUp.
        trackingView = nullptr;
    }
    return true;
}

void CFrame::getCurrentLocation(CPoint& where) { where = backend->pointer(); }

int32_t CFrame::getMouseButtons() { return backend->mouseButtons(); }

void CFrame::idle() {
    // When entered again from inside its own pass, the frame only repaints, so events are never
    // dispatched twice or out of order.
    if (insideIdle) {
        redrawDirty();
        return;
    }
    insideIdle = true;
    std::vector<MouseEvent> events;
    bool exposed = false;
    backend->takeEvents(events, exposed);
    if (exposed) setDirty();
    for (const MouseEvent& event : events) dispatch(event);
    redrawDirty();
    insideIdle = false;
}

void CFrame::idleForWindow() {
    // A pass already under way (the window's request can come from a message loop
    // inside it) finishes on its own.
    if (insideIdle || insideWindowIdle) return;
    insideWindowIdle = true;
    // The editor's idle calls back into the frame's idle, so an editor sees every pass.
    if (editor) editor->idle();
    else idle();
    insideWindowIdle = false;
}

CView* CFrame::viewAt(CPoint where) const {
    // The search runs from the last added view, so the topmost view under the point wins; views
    // that do not want the mouse are skipped.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->wantsMouse() && (*it)->getViewSize().pointInside(where)) return *it;
    return nullptr;
}

void CFrame::dispatch(const MouseEvent& event) {
    switch (event.kind) {
    case MouseEvent::kDown: {
        if (trackingView) return;  // a second button during a drag changes nothing
        // While a modal view is shown, a press outside it reaches no view.
        CView* target = modalView ? (modalView->getViewSize().pointInside(event.where) ? modalView : nullptr)
                                  : viewAt(event.where);
        // The target may remove itself while it handles the press (the about panel
        // does), so it is not touched again unless it asked to track the mouse.
        if (target && target->onMouseDown(event.where, event.buttons)) trackingView = target;
        break;
    }
    case MouseEvent::kMove:
        if (trackingView) trackingView->onMouseMoved(event.where, event.buttons);
        break;
    case MouseEvent::kUp:
        // Only releasing the left button ends a drag; releasing another button leaves the drag
        // going.
        if (trackingView && (event.buttons & kLButton)) {
            CView* view = trackingView;
            // The tracking pointer is cleared before the call, so a view that removes itself or
            // starts a new gesture inside onMouseUp is never tracked by mistake.
            trackingView = nullptr;
            view->onMouseUp(event.where, event.buttons);
        }
        break;
    case MouseEvent::kWheel:
        // Wheel events still reach the view under the pointer during a drag, but not while a modal
        // view is shown.
        if (!modalView) {
            if (CView* target = viewAt(event.where)) target->onWheel(event.wheel, event.buttons);
        }
        break;
    }
}

bool CFrame::onWheel(float distance) {
    if (modalView) return false;
    // Wheel and arrow keys sent by the host go to the view under the current pointer, with the
    // buttons held at that moment.
    CView* target = viewAt(backend->pointer());
    return target && target->onWheel(distance, backend->mouseButtons());
}

bool CFrame::onArrowKey(int direction, int32_t modifiers) {
    if (modalView) return false;
    CView* target = viewAt(backend->pointer());
    return target && target->onArrowKey(direction, modifiers);
}

void CFrame::redrawDirty() {
    // Dirty views add their whole rectangle to the area, then every view is marked drawn, since
    // any view overlapping the area is painted below whether or not it was dirty.
    for (CView* view : views)
        if (view->isDirty()) invalidate(view->getViewSize());
    if (modalView && modalView->isDirty()) invalidate(modalView->getViewSize());
    for (CView* view : views) view->didDraw();
    if (modalView) modalView->didDraw();
    if (dirtyArea.isEmpty()) return;

    CRect area = dirtyArea;
    // Clearing the area before drawing keeps any invalidation made during drawing for the next
    // pass.
    dirtyArea = CRect();
    context->setClip(area);
    // The background is copied at the same coordinates, so it is laid out in frame pixels; without
    // one, the area is filled black.
    if (background) context->drawImage(background->getImage(), area, {area.left, area.top});
    else context->fillRect(area, kBlackCColor);
    for (CView* view : views)
        if (!view->getViewSize().intersection(area).isEmpty()) view->draw(*context);
    if (modalView) modalView->draw(*context);
    context->resetClip();
    // Only the changed rectangle is handed to the window.
    backend->present(image, area);
}

// Writes the pixels as last drawn to a PNG file and returns the encoder's result.
bool CFrame::saveSnapshot(const std::string& path) const { return encodePngFile(image, path); }
