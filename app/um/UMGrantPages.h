#pragma once
// The pages of the rights editor: which form numbers each shows, its columns, and the boxes that
// "Grant to all " offers there. A box a page hides still decides its right: Edit is granted on
// the pages without an edit step, Print wherever printing is not a separate step.
#include <QString>
#include <vector>

struct GrantColumn
{
    QString caption;
    QString field;
};

struct GrantBox
{
    bool visible = true;
    QString caption;
    bool hiddenGrants = false;  // the right a hidden box gives

    bool grants(bool ticked) const { return visible ? ticked : hiddenGrants; }
};

struct GrantPage
{
    QString caption;
    QString filter;  // on FORMNO
    std::vector<GrantColumn> columns;
    GrantBox add, edit, remove, print, view;
    bool accountsOnly = false;    // shown for groups of package "AC" only
    bool ledgerFilter = false;    // offers "Setup Ledger Filter" to groups of package "AC"
};

// What the user ticked on the page shown.
struct GrantTicks
{
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool print = false;
    bool view = false;
};

// "Masters", "Transactions", "Reports", "Others", "Tools", in the order the editor shows them.
const std::vector<GrantPage>& GrantPages();
const GrantPage& GrantPageNamed(const QString& caption);
