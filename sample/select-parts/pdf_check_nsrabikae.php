<?php
// Reorder check: the rule check, and the series must still be orderable.
// php pdf_check_nsrabikae.php FLAG=<job file> BARCODE=-
require __DIR__ . '/keld_lib.php';

$checked = keld_check_main($argv);
if ($checked !== null) {
    [$job, $resultDir, $check] = $checked;
    // Types and materials that are discontinued or not handled cannot be ordered again.
    $rules = keld_table('KELD_TYPE_CHECK.ini');
    $type = $check['type'];
    if (isset($rules['HAISHI_TYPE'][$type]) || isset($rules['MITAIOU'][$type])
        || isset($rules['HAISHI_MATE'][$type . '-' . $check['material']])) {
        keld_fail($resultDir, 'ERR_SINACD_PARA', '再注文できない型式です：' . $type . '-' . $check['material']);
    } else {
        echo "OK\n";
    }
}
