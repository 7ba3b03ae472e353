/*
 * Passes the parent on to QWidget; the flags keep their header defaults.
 */
#include "QuarnCustomForm.h"

TQuarnCustomForm::TQuarnCustomForm(QWidget *parent)
    : QWidget(parent)
{
}
