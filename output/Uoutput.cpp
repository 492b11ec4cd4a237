#include "output/Uoutput.h"

#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

FormHandle *tbStampaTab, *tbStampaDis;
FormHandle *tbPagTab, *tbTprw;
FormHandle *tbPagDis, *tbDprw, *tbDSprw;

uint8_t savedPrinterOrientation = 0;

std::string TakeRangeList(int boxId, int itemId, const std::string& text, bool changed, int min,
                          int max, RangeList& list) {
    std::string refusal;
    const bool read = ReadRangeList(text, min, max, LoadStr(itemId), list, refusal);
    if (!read || changed)
        TellTypedValue(read ? std::string() : FieldRefusedText(LoadStr(boxId), refusal));
    return FormatRangeList(list);
}
