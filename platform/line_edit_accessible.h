#pragma once
// What assistive technology learns about a one-line field (a QLineEdit, also the one inside an
// editable combo box or a spin box): its text as shown, caret, selection, where each character is
// drawn, and the word or sentence at an offset, which the toolkit's own interface for the field
// never answers at the end of its text.

// Makes every QLineEdit answer through this interface; safe to call more than once. Called before
// the first field is asked for its interface (at program start).
void installLineEditAccessibility();
