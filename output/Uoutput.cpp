#include "output/Uoutput.h"

FormHandle *tbStampaTab, *tbStampaDis;
FormHandle *tbPagDis, *tbDprw, *tbDSprw;

uint8_t savedPrinterOrientation = 0;
