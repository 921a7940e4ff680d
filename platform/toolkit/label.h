#pragma once

// Static text on a form: one line, fitted to its caption (AutoSize), with "&" drawn as a
// mnemonic prefix and "&&" as "&". The caption is 8-bit text in the locale's encoding. A label
// takes no focus and raises no events.

#include "platform/toolkit/control.h"

#include <string>

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner);

    const std::string& Caption() const { return caption_; }

    // Setting the caption it already has does nothing; any other caption is drawn and the
    // label fitted to it.
    void SetCaption(const std::string& caption);

    // The label keeps the corner but takes the size of its caption again.
    void SetBounds(int left, int top, int width, int height) override;

private:
    std::string caption_;
};
