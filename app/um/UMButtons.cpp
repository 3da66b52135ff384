/*
 * Builds the dialogs' push buttons; the parent widget owns and deletes each one.
 */
#include "app/um/UMButtons.h"

#include <QPushButton>

QPushButton* dialogButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}
