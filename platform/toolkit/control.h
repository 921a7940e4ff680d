#pragma once

// A component with a place on a form: a rectangle in the form's client area, in pixels. The
// widget that draws it stays inside the toolkit (TControlImpl); a control is put on a form by
// the form's layout, not by its constructor.

#include "platform/toolkit/component.h"

#include <memory>

struct TControlImpl;

class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    virtual void SetBounds(int left, int top, int width, int height);

    void SetName(const std::string& name) override;

    TControlImpl& Impl() const { return *impl_; }

protected:
    TControl(TComponent* Owner, std::unique_ptr<TControlImpl> impl);

private:
    std::unique_ptr<TControlImpl> impl_;
};
