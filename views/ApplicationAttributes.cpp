/*
 * Sets one static Qt attribute, which needs no application object yet.
 */
#include "views/ApplicationAttributes.h"

#include <QCoreApplication>

namespace tvx::views {

void setApplicationAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

} // namespace tvx::views
