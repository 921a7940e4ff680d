#include "form_layout.h"

#include "control_impl.h"
#include "form_scaling.h"
#include "form_window.h"
#include "layout_appearance.h"
#include "layout_json.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"
#include "text_conversion.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The component classes that a layout may name, made by their class name; a form class
// itself is never made from here.
template <class T>
TComponent* Create(TComponent& owner)
{
    return new T(&owner);
}

using TFactory = TComponent* (*)(TComponent& owner);

const std::map<std::string, TFactory>& Factories()
{
    static const std::map<std::string, TFactory> factories = {
        {"TButton", Create<TButton>},
        {"TLabel", Create<TLabel>},
        {"TOpenDialog", Create<TOpenDialog>},
    };
    return factories;
}

// A new component of that class owned by owner, or null for a class that is not known.
TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner)
{
    const auto found = Factories().find(className);
    return found == Factories().end() ? nullptr : found->second(owner);
}

struct TTabStop {
    int Order;
    QWidget* Widget;
};

bool IsBounds(const std::string& key) { return key == "Left" || key == "Top" || key == "Width" || key == "Height"; }

// Captions are stored as Unicode; the program holds all its text in the locale's 8-bit form.
std::string LocaleText(const std::string& utf8) { return QStringToText(QString::fromStdString(utf8)); }

QJsonObject ReadLayoutResource(const TLayoutJson& json)
{
    QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(json.LayoutName()));
    if (!file.open(QIODevice::ReadOnly))
        json.Fail("it is not among the program's resources");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        json.Fail("it is not a JSON object (" + error.errorString().toStdString() + ")");
    return document.object();
}

class TLayoutReader {
public:
    TLayoutReader(TForm& form, const std::string& layoutName) : form_(form), json_(layoutName) {}

    void Build(const QJsonObject& layout)
    {
        ReadForm(layout);
        for (const QJsonValue& child : json_.ArrayOf(layout, "Children", form_.Name()))
            ReadChild(json_.Object(child, form_.Name() + ".Children"));
        ScaleFormControls(form_.Window(), form_.Components(), designedTextHeight_);
        ChainTabOrder();
        ApplySystemStyle(form_.Window());
    }

private:
    void ReadForm(const QJsonObject& layout)
    {
        form_.SetName(json_.StringOf(layout, "Name", "the form"));
        const std::string& name = form_.Name();
        TFormWindow& window = form_.Window();
        ApplySystemPalette(window);
        for (auto property = layout.begin(); property != layout.end(); ++property) {
            const std::string key = property.key().toStdString();
            const std::string where = name + "." + key;
            const QJsonValue value = property.value();
            if (key == "Name" || key == "Children" || IsBounds(key))
                continue;
            if (key == "Class")
                json_.String(value, where);  // the class is the one that loads the layout
            else if (key == "PixelsPerInch")
                json_.Int(value, where);  // Qt's pixels already follow the screen's density
            else if (key == "TextHeight")
                designedTextHeight_ = json_.Int(value, where);
            else if (key == "Caption")
                window.setWindowTitle(QString::fromStdString(json_.String(value, where)));
            else if (key == "Color")
                ApplyLayoutColor(window, QPalette::Window, json_.String(value, where), json_);
            else if (key == "Font")
                ApplyLayoutFont(window, json_.Object(value, where), json_);
            else
                json_.Fail(name + " has no property " + key);
        }
        window.SetOuterGeometry(QRect(json_.IntOf(layout, "Left", name), json_.IntOf(layout, "Top", name),
                                      json_.IntOf(layout, "Width", name), json_.IntOf(layout, "Height", name)));
    }

    void ReadChild(const QJsonObject& layout)
    {
        const std::string name = json_.StringOf(layout, "Name", "a child of " + form_.Name());
        const std::string className = json_.StringOf(layout, "Class", name);
        TComponent* component = CreateComponentOfClass(className, form_);
        if (!component)
            json_.Fail(name + " is of the unknown class " + className);
        component->SetName(name);
        auto* control = dynamic_cast<TControl*>(component);
        if (control)
            PlaceControl(*control, layout);
        for (auto property = layout.begin(); property != layout.end(); ++property) {
            const std::string key = property.key().toStdString();
            if (key != "Name" && key != "Class" && !(control && IsBounds(key)))
                ReadChildProperty(*component, key, property.value());
        }
    }

    void PlaceControl(TControl& control, const QJsonObject& layout)
    {
        const std::string& name = control.Name();
        form_.Window().AddControl(*control.Impl().Widget);
        control.SetBounds(json_.IntOf(layout, "Left", name), json_.IntOf(layout, "Top", name),
                          json_.IntOf(layout, "Width", name), json_.IntOf(layout, "Height", name));
    }

    void ReadChildProperty(TComponent& component, const std::string& key, const QJsonValue& value)
    {
        const std::string where = component.Name() + "." + key;
        auto* label = dynamic_cast<TLabel*>(&component);
        auto* button = dynamic_cast<TButton*>(&component);
        auto* control = dynamic_cast<TControl*>(&component);
        if (key == "Caption" && label)
            label->SetCaption(LocaleText(json_.String(value, where)));
        else if (key == "Caption" && button)
            button->SetCaption(LocaleText(json_.String(value, where)));
        else if (key == "Font" && control)
            ApplyLayoutFont(*control->Impl().Widget, json_.Object(value, where), json_);
        else if (key == "ParentFont" && control)
            json_.Bool(value, where);  // a Qt widget has its parent's font until it is given its own
        else if (key == "TabOrder" && button)
            tabStops_.push_back({json_.Int(value, where), button->Impl().Widget});
        else if (key == "OnClick" && button)
            button->OnClick = Handler(json_.String(value, where), where);
        else
            json_.Fail(component.Name() + " has no property " + key);
    }

    TNotifyEvent Handler(const std::string& handlerName, const std::string& where) const
    {
        const TNotifyEvent* handler = form_.FindHandler(handlerName);
        if (!handler)
            json_.Fail(where + " names " + handlerName + ", which " + form_.Name() + " does not publish");
        return *handler;
    }

    void ChainTabOrder()
    {
        if (tabStops_.empty())
            return;
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const TTabStop& a, const TTabStop& b) { return a.Order < b.Order; });
        for (std::size_t i = 1; i < tabStops_.size(); ++i)
            QWidget::setTabOrder(tabStops_[i - 1].Widget, tabStops_[i].Widget);
        // The first control in tab order has the focus when the window is first activated.
        tabStops_.front().Widget->setFocus();
    }

    TForm& form_;
    const TLayoutJson json_;
    int designedTextHeight_ = 13;
    std::vector<TTabStop> tabStops_;
};

}  // namespace

// A form's own way to its layout lives here, with the reader, so that the form itself knows
// nothing of reading layouts and the reader stands above the form it builds.
void TForm::LoadLayout(const std::string& resourceName)
{
    BuildFormFromLayout(*this, resourceName, ReadLayoutResource(TLayoutJson(resourceName)));
}

void BuildFormFromLayout(TForm& form, const std::string& layoutName, const QJsonObject& layout)
{
    TLayoutReader(form, layoutName).Build(layout);
}
