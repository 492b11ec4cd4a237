/*
 * Holds the composers' and previews' window handles and the drawings' saved orientation, and reads
 * a range list typed into a composer box: a refused text is told with its reason, while a changed
 * text that reads either clears the message or tells what was typed beside the every-mark.
 */
#include "output/Uoutput.h"

#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

FormHandle *tbStampaTab, *tbStampaDis;
FormHandle *tbPagTab, *tbTprw;
FormHandle *tbPagDis, *tbDprw, *tbDSprw;

uint8_t savedPrinterOrientation = 0;

namespace {
constexpr int kBesideEvery = 62350;
} // namespace

// The box always shows FormatRangeList of the list as it stands after the read, so a refused text
// is replaced by the last list that was accepted.
std::string TakeRangeList(int boxId, int itemId, const std::string& text, bool changed, int min,
                          int max, RangeList& list) {
    std::string refusal, besideEvery;
    const bool read = ReadRangeList(text, min, max, LoadStr(itemId), list, refusal, &besideEvery);
    if (!read) TellTypedValue(FieldRefusedText(LoadStr(boxId), refusal));
    // The box shows " *" alone: the numbers typed beside it are told, not dropped in silence.
    else if (changed)
        TellTypedValue(besideEvery.empty()
                           ? std::string()
                           : FillText(LoadStr(kBesideEvery),
                                      {LoadStr(boxId), LoadStr(itemId), QuotedPart(besideEvery)}));
    return FormatRangeList(list);
}
