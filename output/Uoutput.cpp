#include "output/Uoutput.h"

FormHandle *tbStampaTab, *tbStampaDis;
FormHandle *tbPagTab, *tbTprw;
FormHandle *tbPagDis, *tbDprw, *tbDSprw;

uint8_t savedPrinterOrientation = 0;
