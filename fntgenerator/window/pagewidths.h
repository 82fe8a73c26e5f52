#ifndef PAGEWIDTHS_H
#define PAGEWIDTHS_H

class QListView;
class QWidget;

class QSize;

// What the chain pages need, for a window that opens with every page whole:
// measured on the plug-ins registered, whose editors and names differ from
// one set of plug-ins to another.

// The widest and the tallest of the registered plug-ins' editors at their
// minimum size, as they lay out inside `container` (whose style sheet they
// take); empty without plug-ins. Makes and deletes one editor per plug-in,
// for both measures at once: making them is most of what a first start
// spends on measuring.
QSize largestEditorSize(QWidget* container);

// The size `page` asks for as its shown window lays it out. Before the
// window is first shown, its layouts keep the hints that their items gave
// when first asked, before the style sheet's fonts and margins were
// polished in, and the items of a hidden window do not tell them of the
// change: every cached hint under the page is dropped first.
QSize currentSizeHint(QWidget* page);

// The widest registered plug-in's name as a row of `list` shows it, with
// its check indicator and padding; 0 without plug-ins.
int widestChainNameWidth(const QListView* list);

// The chain list's pane that shows every name whole, never narrower than
// the 150 the pages were laid out for.
int chainListWidthForNames(const QListView* list);

// The list's pane in a window of `windowWidth`: as wide as `forNames` out
// of the room the window has beyond its minimum width, so that a window at
// its minimum keeps the 150 px list and the editors' room it always had.
int chainListPaneWidth(int forNames, int windowWidth, int windowMinimumWidth);

#endif
