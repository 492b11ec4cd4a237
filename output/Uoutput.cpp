#include "output/Uoutput.h"

FormHandle *tbStampaTab, *tbStampaDis;
FormHandle *tbPagTab, *tbTprw;

uint8_t savedPrinterOrientation = 0;
