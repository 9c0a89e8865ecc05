/*
 * Remembers, as a Qt property on the window, which record of a table its boxes show. Forms note a
 * number after filling the boxes or clear it after a removal, and goBackToShown uses it before a
 * record is changed. Zero stands for no record.
 */
#include "forms/record_on_display.h"

#include <QVariant>
#include <string>

#include "core/error.h"
#include "core/names.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "store/work_area.h"

namespace qor::forms {

namespace {

// Kept on the window itself, so it goes when the window is released.
QByteArray propertyName(std::string_view alias)
{
    // Upper-casing lets different spellings of one alias share a single property.
    return QByteArray("qorRecordShown.") + QByteArray::fromStdString(upperCased(alias));
}

store::WorkArea& areaOf(Program& p, std::string_view alias)
{
    // Reading a field names a missing table with the store's own error.
    store::WorkArea* area = p.areas.findAlias(alias);
    if (area == nullptr) {
        p.areas.fieldByAlias(alias, "");
        throw RuntimeError::verbatim("Alias " + std::string(alias) + " is not in use");
    }
    return *area;
}

}  // namespace

void noteShown(Program& p, std::string_view window, std::string_view alias)
{
    FormWindow* w = p.gui.findWindow(window);
    if (w == nullptr)
        return;
    const store::WorkArea& area = areaOf(p, alias);
    // The end position is no real record, so it is stored as 0.
    const std::int64_t shown = area.eof() ? 0 : area.recno();
    w->setProperty(propertyName(alias).constData(), QVariant::fromValue<qint64>(shown));
}

void noteNoneShown(Program& p, std::string_view window, std::string_view alias)
{
    if (FormWindow* w = p.gui.findWindow(window))
        w->setProperty(propertyName(alias).constData(), QVariant::fromValue<qint64>(0));
}

std::int64_t recordShown(Program& p, std::string_view window, std::string_view alias)
{
    const FormWindow* w = p.gui.findWindow(window);
    if (w == nullptr)
        return 0;
    // A property never set reads as an invalid QVariant, which converts to 0, so a new window
    // shows no record.
    return w->property(propertyName(alias).constData()).toLongLong();
}

bool goBackToShown(Program& p, std::string_view window, std::string_view alias)
{
    store::WorkArea& area = areaOf(p, alias);
    const std::int64_t shown = recordShown(p, window, alias);
    // The upper bound catches a table that has shrunk: number 5 is refused when only 4 records
    // remain.
    if (shown < 1 || shown > area.lastrec()) {
        p.gui.MSGINFO(Value("No record is shown."));
        return false;
    }
    if (area.recno() != shown)
        area.goTo(shown);
    return true;
}

}  // namespace qor::forms
