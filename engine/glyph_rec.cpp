// A glyph record owns its gray image.
#include "engine/glyph_rec.h"

GlyphRec::~GlyphRec() { delete[] bits; }
