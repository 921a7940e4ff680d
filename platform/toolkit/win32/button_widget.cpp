#include "button_widget.h"

#include "form_window.h"
#include "system_text.h"

namespace {

const wchar_t* const kButtonProperty = L"TButtonWidget";

}  // namespace

void TButtonWidget::SetText(const std::string& text)
{
    text_ = text;
    if (Handle)
        SetWindowTextW(Handle, WideFromText(text_).c_str());
}

void TButtonWidget::CreateHandle(HWND parent)
{
    Handle =
        CreateWindowExW(0, L"BUTTON", WideFromText(text_).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        X, Y, CX, CY, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!Handle)
        return;
    SetPropW(Handle, kButtonProperty, this);
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TButtonWidget::WindowProc)));
    FontChanged();
}

void TButtonWidget::FontChanged()
{
    if (Handle && Font())
        SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
}

TButtonWidget* TButtonWidget::FromHandle(HWND window)
{
    return window ? static_cast<TButtonWidget*>(GetPropW(window, kButtonProperty)) : nullptr;
}

LRESULT CALLBACK TButtonWidget::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TButtonWidget* button = FromHandle(window);
    const WNDPROC systemProc = button->systemProc_;
    switch (message) {
    case WM_SETFOCUS:
        SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        if (button->Form)
            button->Form->ControlFocused(window);
        break;
    case WM_KILLFOCUS:
        SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        break;
    case WM_NCDESTROY:
        RemovePropW(window, kButtonProperty);
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc));
        button->Handle = nullptr;
        break;
    default:
        break;
    }
    return CallWindowProcW(systemProc, window, message, wParam, lParam);
}

TButtonWidget::~TButtonWidget() { Detach(); }

std::unique_ptr<TControlImpl> MakeButtonImpl() { return std::make_unique<TButtonWidget>(); }
