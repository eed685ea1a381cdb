#pragma once

#include "ClassPreview.h"
#include "support/LineDiff.h"

// A file to be written against the one on disk with the moments left out: a run at a
// later minute with the same options differs from the last one only where a date
// variable (<Today>, <Date>, <Year>) stands.
//
// A line of the new file that holds a date variable's value is keyed with the
// digits of that value blanked; a line of the file on disk that has its shape (the
// same bytes, other digits where the value has digits) gets the same key. Every
// other line is its own key. The spans are file.m_dateSpans (see FindVariables).
CLineKeys DateBlindKeys(const CPreviewFile& file);

// Whether the file on disk (m_nDiskState Replaces) differs from the new one only in
// the values of its date variables.
bool DiffersOnlyInDates(const CPreviewFile& file);
