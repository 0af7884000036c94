-- POSTs a form body the way the app sends found words (unescaped UTF-8).
wrk.method = "POST"
wrk.body = "word_list=KOT,PIES,ŻÓŁW,DOM"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
