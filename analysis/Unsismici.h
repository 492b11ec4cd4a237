#pragma once
// Seismic site parameters and spectra.

// Non-zero when the site is seismic under the code in force.
int SeismicZone();
// D.M. 1996 seismic intensity coefficient (x100) of a zone.
int DmZoneIntensity(int zone);
