/*
 * Turns the argument list into a CommandLine by testing the upper-cased first argument against the
 * switches, then as a graphic file.
 */
#include "CommandLine.h"

#include "GraphicFormats.h"

CommandLine CommandLine::parse(const QStringList &args)
{
    CommandLine c;
    if (args.isEmpty())
        return c;
    const QString first = args.first().toUpper();
    const QStringList rest = args.mid(1);
    if (first == QLatin1String("/DISP")) {
        c.mode = Mode::Display;
        c.files = rest;
    } else if (first == QLatin1String("/LIST")) {
        c.mode = Mode::ListFile;
        // value(0) gives an empty string when nothing follows the switch, so the mode can be set
        // without a file name.
        c.listFile = rest.value(0);
    } else if (first == QLatin1String("/ALL")) {
        c.mode = Mode::PrintAll;
        c.files = rest;
    } else if (first == QLatin1String("/P")) {
        c.mode = Mode::BatchPrint;
        c.batchIni = rest.value(0).left(255);
    } else if (GraphicFormats::isReadable(args.first())) {
        c.mode = Mode::File;
        c.file = args.first();
        c.turn = rest.value(0).toUpper() == QLatin1String("/YOKO");
    }
    return c;
}
