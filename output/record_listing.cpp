/*
 * Prints one line per record, from the first or the current one to the end of the area: an
 * optional record number, the deletion mark, then each block's value.
 */
#include "output/record_listing.h"

#include "output/number_text.h"

namespace qor::output {

void DBLIST(TextOutput& out, store::WorkAreas& areas, bool noRecordNumbers, std::span<const CodeBlock> blocks,
              bool allRecords, bool toPrinter)
{
    const bool printerWasOn = out.printerOn();
    if (toPrinter)
        out.SET(23, Value(true));
    if (allRecords)
        areas.DBGOTOP();
    std::string text;
    while (!areas.eof()) {
        const Value mark(areas.DELETED() ? "*" : " ");
        if (noRecordNumbers) {
            out.QOUT({mark});
        } else {
            const Number recno = Number::whole(static_cast<double>(areas.RECNO()));
            out.QOUT({Value(numberText(recno, 7)), mark});
        }
        // Blocks are evaluated while their record is current, before the skip; each value is
        // followed by a space, the last included.
        for (const CodeBlock& block : blocks) {
            text.clear();
            out.appendItemText(text, block());
            text += ' ';
            out.writeToChannels(text);
        }
        areas.DBSKIP(1);
    }
    // Restores the earlier state, so printing that was already on stays on.
    if (toPrinter)
        out.SET(23, Value(printerWasOn));
}

}  // namespace qor::output
