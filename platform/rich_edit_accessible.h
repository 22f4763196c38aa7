#pragma once
// What assistive technology (screen readers, magnifiers) learns about a RichEdit: its text, caret,
// selection and where each character is drawn. Offsets are document characters, as the
// accessibility interfaces count them (one per line break), not the editor's bytes.
//
// The widgets' generic interface for plain text edits places a character by its block layout's own
// position, which the plain-text layout leaves at the origin for every block, so every character
// looked as if it sat on the first line; this one asks the view where the block is drawn.

// Makes every RichEdit answer through this interface; safe to call more than once.
void installRichEditAccessibility();
