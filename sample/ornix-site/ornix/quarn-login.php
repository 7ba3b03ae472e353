<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>追加工Ornix（ローカル見本）</title>
</head>
<body>
<!-- A static stand-in of the maker's additional-machining service: the login page shows the
     part code handed over, and "保存" goes to the page whose title reports the saved part. -->
<h1>追加工Ornix（ローカル見本）</h1>
<p>部品：<span id="order"></span></p>
<p><a id="save" href="saved.html">保存</a></p>
<p><a id="foreign" href="https://foreign.example/">他のサイト</a></p>
<script>
  document.getElementById("order").textContent =
      new URLSearchParams(location.search).get("ORDER") || "";
</script>
</body>
</html>
