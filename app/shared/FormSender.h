#pragma once
// What opened a screen: a menu item, a side-menu item or a button gives its caption and Tag; any
// other sender (the main window, the start timer, a screen) gives neither, and the pending
// caption and number (gvFormCaption, gvFormTag) stand in.
#include <QString>

struct FormSender
{
    QString caption;
    int tag = 0;
    bool carriesCaption = false;

    static FormSender control(const QString& caption, int tag) { return {caption, tag, true}; }
    static FormSender other() { return {}; }
};
