#include "form_layout.h"

#include "button.h"
#include "component_registry.h"
#include "control_impl.h"
#include "form.h"
#include "form_scaling.h"
#include "form_window.h"
#include "label.h"
#include "platform/exceptions/exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The Windows face the layouts were drawn with is not found on this system; DejaVu Sans is
// there and comes close at the same pixel heights.
const char* const kWindowsFace = "MS Sans Serif";
const char* const kStandInFace = "DejaVu Sans";

struct TTabStop {
    int Order;
    QWidget* Widget;
};

class TLayoutReader {
public:
    TLayoutReader(TForm& form, const std::string& resourceName) : form_(form), resourceName_(resourceName) {}

    void Build()
    {
        const QJsonObject layout = ReadResource();
        ReadForm(layout);
        for (const QJsonValue& child : ArrayOf(layout, "Children", form_.Name()))
            ReadChild(ObjectOf(child, form_.Name()));
        ScaleFormControls(form_, designedTextHeight_);
        ChainTabOrder();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw Exception("The layout " + resourceName_ + " is not usable: " + what);
    }

    QJsonObject ReadResource() const
    {
        QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(resourceName_));
        if (!file.open(QIODevice::ReadOnly))
            Fail("it is not among the program's resources");
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (!document.isObject())
            Fail("it is not a JSON object (" + error.errorString().toStdString() + ")");
        return document.object();
    }

    void ReadForm(const QJsonObject& layout)
    {
        form_.SetName(StringOf(layout, "Name", "the form"));
        TFormWindow& window = form_.Window();
        for (auto property = layout.begin(); property != layout.end(); ++property) {
            const std::string key = property.key().toStdString();
            const QJsonValue value = property.value();
            if (key == "Name" || key == "Children" || IsBounds(key))
                continue;
            if (key == "Class" || key == "PixelsPerInch")
                continue; // recorded with the layout; Qt's pixels already follow the screen density
            if (key == "Caption")
                window.setWindowTitle(QString::fromStdString(StringValue(value, key)));
            else if (key == "Color")
                SetColor(window, QPalette::Window, StringValue(value, key));
            else if (key == "Font")
                SetFont(window, ObjectOf(value, key));
            else if (key == "TextHeight")
                designedTextHeight_ = IntValue(value, key);
            else
                Fail("the form has no property " + key);
        }
        window.SetOuterGeometry(QRect(IntOf(layout, "Left", "the form"), IntOf(layout, "Top", "the form"),
                                              IntOf(layout, "Width", "the form"), IntOf(layout, "Height", "the form")));
    }

    void ReadChild(const QJsonObject& layout)
    {
        const std::string name = StringOf(layout, "Name", "a child");
        const std::string className = StringOf(layout, "Class", name);
        TComponent* component = CreateComponentOfClass(className, form_);
        if (!component)
            Fail(name + " is of the unknown class " + className);
        component->SetName(name);
        auto* control = dynamic_cast<TControl*>(component);
        if (control) {
            form_.Window().AddControl(*control->Impl().Widget);
            control->SetBounds(IntOf(layout, "Left", name), IntOf(layout, "Top", name), IntOf(layout, "Width", name),
                               IntOf(layout, "Height", name));
        }
        for (auto property = layout.begin(); property != layout.end(); ++property) {
            const std::string key = property.key().toStdString();
            if (key == "Name" || key == "Class" || (control && IsBounds(key)))
                continue;
            ReadChildProperty(*component, name + "." + key, key, property.value());
        }
    }

    void ReadChildProperty(TComponent& component, const std::string& where, const std::string& key,
                           const QJsonValue& value)
    {
        auto* label = dynamic_cast<TLabel*>(&component);
        auto* button = dynamic_cast<TButton*>(&component);
        auto* control = dynamic_cast<TControl*>(&component);
        if (key == "Caption" && label)
            label->SetCaption(Text(StringValue(value, where)));
        else if (key == "Caption" && button)
            button->SetCaption(Text(StringValue(value, where)));
        else if (key == "Font" && control)
            SetFont(*control->Impl().Widget, ObjectOf(value, where));
        else if (key == "ParentFont" && control)
            BoolValue(value, where); // Qt widgets use their parent's font until given one of their own
        else if (key == "TabOrder" && button)
            tabStops_.push_back({IntValue(value, where), button->Impl().Widget});
        else if (key == "OnClick" && button)
            button->OnClick = Handler(StringValue(value, where), where);
        else
            Fail(component.Name() + " has no property " + key);
    }

    TNotifyEvent Handler(const std::string& handlerName, const std::string& where) const
    {
        const TNotifyEvent* handler = form_.FindHandler(handlerName);
        if (!handler)
            Fail(where + " names " + handlerName + ", which " + form_.Name() + " does not publish");
        return *handler;
    }

    void SetFont(QWidget& widget, const QJsonObject& layout) const
    {
        QFont font(InstalledFace(QString::fromStdString(StringOf(layout, "Name", "Font"))));
        const int height = IntOf(layout, "Height", "Font");
        if (height >= 0)
            Fail("font heights are stored as negative character heights, not " + std::to_string(height));
        font.setPixelSize(-height);
        if (StringOf(layout, "Charset", "Font") != "DEFAULT_CHARSET")
            Fail("fonts take their character sets from the text (DEFAULT_CHARSET)");
        for (const QJsonValue& style : ArrayOf(layout, "Style", "Font"))
            SetStyle(font, StringValue(style, "Font.Style"));
        for (const QString& key : layout.keys()) {
            if (!QStringList{"Name", "Height", "Charset", "Color", "Style"}.contains(key))
                Fail("a font has no property " + key.toStdString());
        }
        widget.setFont(font);
        SetColor(widget, QPalette::WindowText, StringOf(layout, "Color", "Font"));
    }

    void SetStyle(QFont& font, const std::string& style) const
    {
        if (style == "fsBold")
            font.setBold(true);
        else if (style == "fsItalic")
            font.setItalic(true);
        else if (style == "fsUnderline")
            font.setUnderline(true);
        else if (style == "fsStrikeOut")
            font.setStrikeOut(true);
        else
            Fail("unknown font style " + style);
    }

    void SetColor(QWidget& widget, QPalette::ColorRole role, const std::string& colorName) const
    {
        QPalette palette = widget.palette();
        palette.setColor(role, ColorNamed(colorName));
        widget.setPalette(palette);
    }

    QColor ColorNamed(const std::string& name) const
    {
        if (name == "clBtnFace")
            return QApplication::palette().color(QPalette::Button);
        if (name == "clWindowText")
            return QApplication::palette().color(QPalette::WindowText);
        if (name == "clRed")
            return QColor(255, 0, 0);
        if (name == "clBlue")
            return QColor(0, 0, 255);
        Fail("unknown colour " + name);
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

    static QString InstalledFace(const QString& name)
    {
        return name == kWindowsFace && !QFontDatabase::hasFamily(name) ? QString(kStandInFace) : name;
    }

    // Captions are stored as Unicode; the program holds all its text in the locale's 8-bit form.
    static std::string Text(const std::string& utf8) { return QString::fromStdString(utf8).toLocal8Bit().toStdString(); }

    static bool IsBounds(const std::string& key)
    {
        return key == "Left" || key == "Top" || key == "Width" || key == "Height";
    }

    std::string StringValue(const QJsonValue& value, const std::string& where) const
    {
        if (!value.isString())
            Fail(where + " must be a string");
        return value.toString().toStdString();
    }

    int IntValue(const QJsonValue& value, const std::string& where) const
    {
        const double number = value.toDouble(0.5);
        if (!value.isDouble() || number != std::trunc(number))
            Fail(where + " must be a whole number");
        return static_cast<int>(number);
    }

    bool BoolValue(const QJsonValue& value, const std::string& where) const
    {
        if (!value.isBool())
            Fail(where + " must be true or false");
        return value.toBool();
    }

    QJsonObject ObjectOf(const QJsonValue& value, const std::string& where) const
    {
        if (!value.isObject())
            Fail(where + " must be an object");
        return value.toObject();
    }

    QJsonArray ArrayOf(const QJsonObject& object, const char* key, const std::string& where) const
    {
        if (!object.value(key).isArray())
            Fail(where + " needs the list " + key);
        return object.value(key).toArray();
    }

    std::string StringOf(const QJsonObject& object, const char* key, const std::string& where) const
    {
        if (!object.contains(key))
            Fail(where + " needs " + key);
        return StringValue(object.value(key), where + "." + key);
    }

    int IntOf(const QJsonObject& object, const char* key, const std::string& where) const
    {
        if (!object.contains(key))
            Fail(where + " needs " + key);
        return IntValue(object.value(key), where + "." + key);
    }

    TForm& form_;
    const std::string resourceName_;
    int designedTextHeight_ = 13;
    std::vector<TTabStop> tabStops_;
};

} // namespace

void BuildFormFromLayout(TForm& form, const std::string& resourceName)
{
    TLayoutReader(form, resourceName).Build();
}
