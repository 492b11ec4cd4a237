#include "output/Uoutput.h"

FormHandle *tbStampaTab, *tbStampaDis;
