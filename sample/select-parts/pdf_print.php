<?php
// Drawing of one part: php pdf_print.php FLAG=<job file> BARCODE=<bitmap or -> DXF=<ON|OFF>
// Writes the drawing PDF (and the DXF when the job or the DXF argument asks for it) and
// names them in pdf_name.ini; a failed check prints its error token. A code outside the
// catalogue or with interfering features is still drawn, with its token.
require __DIR__ . '/keld_lib.php';
require __DIR__ . '/keld_draw.php';

function keld_print_main(array $argv): int
{
    $args = keld_args($argv);
    $job = keld_read_job($args['FLAG'] ?? '');
    if ($job === null) {
        echo "ERR_FILEISUNINIFORMAT\n";
        return 0;
    }
    $resultDir = keld_result_dir($job);
    @unlink($resultDir . '/pdf.msg');
    if (!keld_check_job($job, $resultDir, true)) {
        keld_write_pdf_name($resultDir, '', '');
        return 0;
    }
    $rangeCheck = strtoupper(keld_value($job, 'DATA', 'KIKAKUFLG')) !== 'OFF';
    $check = keld_check_code(keld_value($job, 'DATA', 'CATALOGNO'), $rangeCheck);
    if (!$check['draw']) {
        // The console program still reads the result file: it names nothing.
        keld_write_pdf_name($resultDir, '', '');
        keld_fail($resultDir, $check['error'], $check['message']);
        return 0;
    }

    $outline = keld_outline($check);
    $stamp = date('ymdHis') . '_' . getmypid();
    $wantDxf = strtoupper($args['DXF'] ?? '') === 'ON' || strtoupper(keld_value($job, 'CONTROL', 'DXF')) === 'ON';
    $dxfOnly = strtoupper($args['DXF'] ?? '') === 'ON';
    $pdf = '';
    $dxf = '';
    if (!$dxfOnly) {
        $pdf = $resultDir . '/keld' . $stamp . '.pdf';
        if (!keld_convert(keld_drawing_script($job, $check, $outline, $pdf), $pdf)) {
            fwrite(STDERR, "PDFを作成できません\n");
            return 1;
        }
    }
    if ($wantDxf) {
        $dxfDir = keld_any($job, 'DXF_SAVE_PATH');
        if ($dxfDir === '' || !is_dir($dxfDir)) {
            $dxfDir = $resultDir;
        }
        $name = keld_any($job, 'DXF_FILE_NAME');
        $name = $name !== '' ? basename($name) : 'keld' . $stamp . '.dxf';
        $dxf = rtrim($dxfDir, '/') . '/' . $name;
        if (!keld_write_atomically($dxf, keld_dxf($outline))) {
            fwrite(STDERR, "DXFを作成できません\n");
            return 1;
        }
    }
    if (!keld_write_pdf_name($resultDir, $dxfOnly ? $dxf : $pdf, $dxf)) {
        fwrite(STDERR, "pdf_name.iniを書けません\n");
        return 1;
    }
    if ($check['error'] !== '') {
        keld_fail($resultDir, $check['error'], $check['message']);
    }
    return 0;
}

exit(keld_print_main($argv));
