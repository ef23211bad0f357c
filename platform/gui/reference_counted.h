// Shared ownership by hand, the way the editor's views and bitmaps pass between the
// editor and the frame: a new object holds one reference, forget() drops one and the
// last forget() deletes it.
#pragma once

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    void remember() { ++references; }
    void forget() {
        if (--references == 0) delete this;
    }
    int getNbReference() const { return references; }

private:
    int references = 1;
};
