/*
 * Builds the SD controller on the SD store reader.
 */
#include "searchSD.h"

searchSD::searchSD(QObject* parent) : search(tarn::sdStoreReader(), parent) {}
