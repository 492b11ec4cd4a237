#include "analysis/Unsismici.h"

// The site computations are not built yet: every site counts as non-seismic.
int SeismicZone() { return 0; }

int DmZoneIntensity(int zone) {
    switch (zone) {
    case 1: return 10;
    case 2: return 7;
    case 3: return 4;
    default: return 0;
    }
}
