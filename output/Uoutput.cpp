#include "output/Uoutput.h"

FormHandle *tbStampaTab, *tbStampaDis;

uint8_t savedPrinterOrientation = 0;
