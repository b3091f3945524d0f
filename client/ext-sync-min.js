/*
 * Framework client, transport: event requests to the session, numbered with
 * "_seq_" (hexadecimal) and sent one after the other; replies are the
 * server's JavaScript and run here. In recovery mode (zebSyncObj.fMode) a
 * request whose reply did not arrive is sent again with the same number
 * ("_f_=1") until the server answers, with a "Connection Error" mask.
 * Loaded after ext-zebcommon-min.js.
 */
(function (global) {
  'use strict';

  var BASE64_MARK = '___BASE64___';
  var DATA_MARK = '@@@';

  var zebSyncObj = {
    // Settings of the start-up page.
    fMode: true,
    fModeAdvLog: false,
    errShow: true,
    errText: 'Connection Error',
    errRetryText: 'Retrying...',
    errTextColor: '#0055AA',
    errAfterRetry: 1,
    isTouch: false,
    // State.
    nextSeq: 0,
    queue: [],
    current: null,
    stopped: false,
    errCount: 0,
    retryTimer: null,
    pumpTimer: null,
    pumpSince: 0,
    retryDelayMs: 500,
    maxRetryDelayMs: 5000,
    counters: { failed: 0, active: 0, retried: 0, sent: 0 }
  };
  global.zebSyncObj = zebSyncObj;

  // Server default; the page sets another value when the server's differs.
  if (global.Ext && Ext.Ajax && typeof Ext.Ajax.setTimeout === 'function') Ext.Ajax.setTimeout(15000);

  function enc(v) {
    return encodeURIComponent(v === undefined || v === null ? '' : String(v));
  }

  // Parameters given by generated code: a text ("a=1&b=2"), an array of
  // "name=value" texts, or an object of name: value members.
  function paramsText(params) {
    if (params === undefined || params === null) return '';
    if (typeof params === 'string') return params;
    var parts = [];
    if (Array.isArray(params)) {
      for (var i = 0; i < params.length; i++) {
        var s = String(params[i]);
        var eq = s.indexOf('=');
        parts.push(eq < 0 ? enc(s) : enc(s.substring(0, eq)) + '=' + enc(s.substring(eq + 1)));
      }
    } else if (typeof params === 'object') {
      for (var k in params) {
        if (Object.prototype.hasOwnProperty.call(params, k) && k !== 'notSeq') parts.push(enc(k) + '=' + enc(params[k]));
      }
    }
    return parts.join('&');
  }

  function joinParams() {
    var out = [];
    for (var i = 0; i < arguments.length; i++) {
      var p = arguments[i];
      if (!p) continue;
      p = String(p).replace(/^&+/, '').replace(/&+$/, '');
      if (p) out.push(p);
    }
    return out.join('&');
  }

  function objName(obj) {
    if (!obj || obj === global) return '';
    return obj.nm || '';
  }

  // --- the connection-error mask -------------------------------------------------------------

  function maskEl() {
    var el = document.getElementById('zeb-conn-mask');
    if (el) return el;
    el = document.createElement('div');
    el.id = 'zeb-conn-mask';
    el.setAttribute('style', 'position:fixed;left:0;top:0;right:0;bottom:0;z-index:2147483000;' +
      'background:rgba(255,255,255,0.6);display:flex;align-items:center;justify-content:center;');
    var box = document.createElement('div');
    box.className = 'zeb-conn-mask-msg';
    box.setAttribute('style', 'font:bold 14px sans-serif;padding:12px 20px;background:#fff;border:1px solid #ccc;text-align:center;');
    var title = document.createElement('div');
    title.className = 'zeb-conn-mask-text';
    var retry = document.createElement('div');
    retry.className = 'zeb-conn-mask-retry';
    retry.style.fontWeight = 'normal';
    box.appendChild(title);
    box.appendChild(retry);
    el.appendChild(box);
    document.body.appendChild(el);
    return el;
  }

  zebSyncObj.showErrMask = function () {
    if (!this.errShow || !document.body) return;
    var el = maskEl();
    var title = el.querySelector('.zeb-conn-mask-text');
    title.textContent = this.errText;
    title.style.color = this.errTextColor;
    el.querySelector('.zeb-conn-mask-retry').textContent = this.errRetryText;
    el.style.display = 'flex';
  };

  zebSyncObj.hideErrMask = function () {
    var el = document.getElementById('zeb-conn-mask');
    if (el) el.parentNode.removeChild(el);
  };

  // --- replies ---------------------------------------------------------------------------------

  function decodeBase64Reply(text) {
    var binary = global.atob(text);
    return decodeURIComponent(binary.replace(/\+/g, ' '));
  }

  // Runs a reply of the server: JavaScript in the global scope; a data reply
  // ("@@@" + data) is returned instead of being run.
  zebSyncObj.runReply = function (text, obj) {
    if (typeof text !== 'string' || !text) return undefined;
    if (text.indexOf(BASE64_MARK) === 0) text = decodeBase64Reply(text.substring(BASE64_MARK.length));
    if (text.indexOf(DATA_MARK) === 0) {
      var data = text.substring(DATA_MARK.length);
      if (obj && typeof obj.ajxS === 'function') obj.ajxS(data);
      return data;
    }
    global.zebVars._inReply++;
    try {
      (0, eval)(text);
    } catch (e) {
      reportReplyError(e, text);
      throw e;
    } finally {
      global.zebVars._inReply--;
    }
    return undefined;
  };

  // --- script errors of replies reach the server's log ----------------------------------------

  var MAX_ERROR_REPORTS = 20;
  var errorReports = 0;

  // The statement of the reply that failed: the error's position in the
  // evaluated text (V8 names it "<anonymous>:line:column"), back to the end
  // of the statement before it; the start of the reply when it is unknown.
  function failedStatement(e, text) {
    var m = /<anonymous>:(\d+):(\d+)/.exec(String((e && e.stack) || ''));
    var pos = 0;
    if (m) {
      var lines = text.split('\n'), line = +m[1], i;
      if (line >= 1 && line <= lines.length) {
        pos = +m[2] - 1;
        for (i = 0; i < line - 1; i++) pos += lines[i].length + 1;
      }
    }
    if (pos < 0 || pos > text.length) pos = 0;
    var start = Math.max(text.lastIndexOf(';', pos - 1), text.lastIndexOf('}', pos - 1), text.lastIndexOf('\n', pos - 1)) + 1;
    return text.substring(start).replace(/^\s+/, '').substring(0, 200);
  }

  // Posts the message, the failing statement and the session id to the
  // session ("ClientError"); a page sends a limited number of reports.
  function reportReplyError(e, text) {
    try {
      if (errorReports >= MAX_ERROR_REPORTS || !global._S_ID || !global.Ext || !Ext.appUri) return;
      errorReports++;
      var url = String(Ext.appUri).replace(/[^\/]*$/, 'ClientError');
      var body = global._S_ID + '&msg=' + enc((e && e.message) || String(e)) + '&stmt=' + enc(failedStatement(e, text));
      var xhr = new XMLHttpRequest();
      xhr.open('POST', url, true);
      xhr.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded; charset=UTF-8');
      xhr.setRequestHeader('X-Requested-With', 'XMLHttpRequest');
      xhr.send(body);
    } catch (ignored) {
      // Reporting never adds an error of its own.
    }
  }
  zebSyncObj.reportReplyError = reportReplyError;

  function showError(text) {
    if (global.Ext && Ext.Msg && typeof Ext.Msg.show === 'function') {
      Ext.Msg.show({ title: 'Error', msg: Ext.String.htmlEncode(text), icon: Ext.Msg.ERROR, buttons: Ext.Msg.OK });
    } else if (global.console) {
      console.warn(text);
    }
  }

  // Success handler of direct requests that generated code makes.
  global.AjaxSuccess = function (response, options) {
    if (zebSyncObj.stopped) return;
    // Only this server's replies are run as code.
    if (options && options.url && !sameOrigin(options.url)) return;
    try {
      zebSyncObj.runReply(response ? response.responseText : '', options && options.zebObj);
    } catch (e) {
      if (global.console) console.warn('Reply failed: ' + e.message);
      if (global._showAjaxErr) showError(String(e.message));
    }
  };

  global.AjaxFailure = function (response, options) {
    if (zebSyncObj.stopped) return;
    zebSyncObj.counters.failed++;
    var obj = options && options.zebObj;
    if (obj && typeof obj.ajxF === 'function') obj.ajxF(response);
    var text = global._ajxflerr || 'Communication Error';
    if (global._showAjaxErr && response) {
      text += ' (' + (response.timedout ? 'timed out' : response.status + ' ' + (response.statusText || '')) + ')';
    }
    showError(text);
  };

  // --- sending ----------------------------------------------------------------------------------

  function eventParams(req) {
    return req.isEvent ? 'IsEvent=1&Obj=' + enc(req.objName) + '&Evt=' + enc(req.evt) : '';
  }

  function requestBody(req) {
    var head = global._S_ID;
    if (req.seq >= 0) head += '&_seq_=' + req.seq.toString(16).toUpperCase();
    if (req.isEvent) head += '&' + eventParams(req);
    // The events that travel with this one: each one's own parameters.
    var more = '';
    if (req.more && req.more.length) {
      more = '_bn_=' + req.more.length;
      for (var i = 0; i < req.more.length; i++) {
        more += '&_b' + (i + 1) + '_=' + enc(joinParams(eventParams(req.more[i]), req.more[i].params));
      }
    }
    var retry = '';
    if (req.tries > 0) {
      retry = '_f_=1';
      if (zebSyncObj.fModeAdvLog) {
        var c = zebSyncObj.counters;
        retry += '&_fs_=' + enc(req.lastStatus) + '&_fst_=' + enc(req.lastStatusText) + '&_ft_=' + (req.lastTimedOut ? 'true' : 'false') +
          '&_qf_=' + c.failed + '&_qa_=' + c.active + '&_qr_=' + c.retried + '&_qs_=' + c.sent;
      }
    }
    return joinParams(head, req.params, more, retry);
  }

  function retryable(response) {
    if (!zebSyncObj.fMode) return false;
    if (response.timedout || response.aborted) return true;
    var s = response.status;
    // 0: no answer at all; 401: an earlier request is missing at the server;
    // 502-504: the server or a proxy is not available for the moment.
    return s === 0 || s === 401 || s === 502 || s === 503 || s === 504;
  }

  function finish(req) {
    if (zebSyncObj.current === req) zebSyncObj.current = null;
    zebSyncObj.counters.active = Math.max(0, zebSyncObj.counters.active - 1);
    if (!zebSyncObj.stopped) pump();
  }

  function scheduleRetry(req, response) {
    var sync = zebSyncObj;
    sync.errCount++;
    sync.counters.retried++;
    req.tries++;
    req.lastStatus = response.status;
    req.lastStatusText = response.statusText || '';
    req.lastTimedOut = !!response.timedout;
    if (sync.errCount >= sync.errAfterRetry) sync.showErrMask();
    var delay = Math.min(sync.maxRetryDelayMs, sync.retryDelayMs * Math.min(req.tries, 10));
    sync.retryTimer = setTimeout(function () {
      sync.retryTimer = null;
      if (!sync.stopped) send(req);
    }, delay);
  }

  function send(req) {
    var sync = zebSyncObj;
    if (sync.stopped) return;
    if (req.tries === 0) {
      // Numbers are taken when a request is sent, so they follow the sending order.
      if (req.sequenced) req.seq = sync.nextSeq++;
      sync.counters.sent++;
      sync.counters.active++;
    }
    Ext.Ajax.request({
      url: req.url,
      method: 'POST',
      params: requestBody(req),
      async: req.async,
      zebObj: req.obj,
      callback: function (options, success, response) {
        if (sync.stopped) return;
        response = response || { status: 0 };
        if (success) {
          if (sync.errCount) { sync.errCount = 0; sync.hideErrMask(); }
          finish(req);
          global.AjaxSuccess(response, options);
          doneAll(req);
        } else if (retryable(response)) {
          scheduleRetry(req, response);
        } else {
          finish(req);
          global.AjaxFailure(response, options);
          doneAll(req);
        }
      }
    });
  }

  // After a request's reply ran (or failed): the twin's screen mask goes,
  // and the twin's "afterajax" hook runs.
  function done(req) {
    if (req.unmask) req.unmask();
    if (req.obj && req.isEvent) global.zebVars._hook(req.obj, 'afterajax', [req.obj, req.evt]);
  }

  function doneAll(req) {
    done(req);
    for (var i = 0; req.more && i < req.more.length; i++) done(req.more[i]);
  }

  // Events whose reply is only JavaScript for the page may share a request.
  var MAX_FOLLOWING = 32;
  function batchable(req) {
    return req.async && req.sequenced && req.isEvent && req.tries === 0 && req.url === Ext.appUri &&
      req.evt !== 'data' && req.evt !== 'upload' && !(req.obj && typeof req.obj.ajxS === 'function');
  }

  // The next request, with the events queued behind it that can go along:
  // whatever happened while the last reply was awaited, or in one turn of
  // the page's script (a start-up, a resize), costs one round trip.
  function pump() {
    var sync = zebSyncObj;
    if (sync.pumpTimer) { clearTimeout(sync.pumpTimer); sync.pumpTimer = null; }
    if (sync.current || sync.stopped || !sync.queue.length) return;
    var req = sync.queue.shift();
    if (batchable(req)) {
      req.more = [];
      while (sync.queue.length && req.more.length < MAX_FOLLOWING && batchable(sync.queue[0])) req.more.push(sync.queue.shift());
    }
    sync.current = req;
    send(req);
  }

  // A request waits until the page's events have settled, so that the
  // events of one happening go with it: the start of a page, or a resize of
  // the browser, fires events in turns a few milliseconds apart (Ext buffers
  // a maximised window's own resize, stores load in a later turn). A request
  // goes once no event came for SETTLE_MS, at most SETTLE_MAX_MS after the
  // first: a click waits 20 ms, far below what a user notices.
  var SETTLE_MS = 20, SETTLE_MAX_MS = 200;
  function pumpSoon() {
    var sync = zebSyncObj;
    if (sync.current) return;
    var now = Date.now();
    if (!sync.pumpTimer) sync.pumpSince = now;
    var wait = Math.max(0, Math.min(SETTLE_MS, sync.pumpSince + SETTLE_MAX_MS - now));
    if (sync.pumpTimer) clearTimeout(sync.pumpTimer);
    sync.pumpTimer = setTimeout(pump, wait);
  }

  // Queues a request. Asynchronous sequenced requests are sent one after the
  // other; a synchronous one (async false) cannot wait and is sent at once,
  // as is a request without a number (notSeq), which the server takes at once.
  zebSyncObj.request = function (url, params, obj, evt, async, isEvent, sequenced) {
    if (this.stopped) return;
    if (!global.zebVars._zebAsync) async = false;
    if (!eventWanted(obj, evt)) return;
    var req = {
      url: url,
      params: params,
      obj: obj,
      objName: objName(obj),
      evt: evt === undefined || evt === null ? '' : String(evt),
      async: async !== false,
      isEvent: isEvent !== false,
      sequenced: sequenced !== false,
      seq: -1,
      tries: 0,
      unmask: screenMask(obj)
    };
    if (!req.async || !req.sequenced) send(req);
    else {
      this.queue.push(req);
      pumpSoon();
    }
  };

  // --- what a twin asks of an event request ----------------------------------------------------

  // Events named in a twin's zebFMask are reported only while the twin's
  // retfalse entry for them is 1 (the client cancels the event and asks the
  // server); once the server sets it to 0 and acts itself, the event passes
  // without a request. The "beforeajax" hook may cancel a request.
  function eventWanted(obj, evt) {
    if (!obj || obj === global || !evt) return true;
    var fmask = obj.zebFMask;
    if (fmask && fmask[evt] && !(obj.retfalse && obj.retfalse[evt] == 1)) return false;
    return global.zebVars._hook(obj, 'beforeajax', [obj, evt]) !== false;
  }

  // What the generated listener returns: false cancels the client-library
  // event when the twin's retfalse entry for it is 1.
  function listenerResult(obj, evt) {
    return obj && obj.retfalse && obj.retfalse[evt] == 1 ? false : undefined;
  }

  // The twin's screen mask (its zebMask settings) covers the target while
  // its request runs; with maskWaitData also until the data requests that
  // the reply started are done. Returns the function that removes it.
  function screenMask(obj) {
    var m = obj && obj.zebMask;
    if (!m || !m.ldMask || typeof obj.showMask !== 'function') return null;
    obj.showMask(m.maskUseMsg === false ? null : m.maskMsg, m.targetObj);
    return function () {
      var hide = function () { if (!obj.destroyed && !obj.isDestroyed) obj.hideMask(); };
      if (m.maskWaitData) {
        // Stores start their loads a moment after the reply ran.
        var poll = function () {
          if (Ext.Ajax.isLoading()) setTimeout(poll, 50);
          else hide();
        };
        setTimeout(poll, 20);
      } else {
        hide();
      }
    };
  }

  // Generated calls -------------------------------------------------------------------------------

  Ext.xR = function (params, obj, evt, async) {
    zebSyncObj.request(Ext.appUri, params, obj, evt, async, true, true);
    return listenerResult(obj, evt);
  };

  Ext.xReq = function (url, params, obj, evt, async) {
    zebSyncObj.request(url, params, obj, evt, async, true, true);
    return listenerResult(obj, evt);
  };

  // ajaxRequest(object, event, params[, async[, notSeq]]): params as text,
  // array of "name=value" or object; notSeq (also as a member of params)
  // sends the request without a sequence number.
  global.ajaxRequest = function (obj, evt, params, async, notSeq) {
    var seqOff = notSeq === true || !!(params && typeof params === 'object' && !Array.isArray(params) && params.notSeq);
    zebSyncObj.request(Ext.appUri, paramsText(params), obj, evt, async !== false, true, !seqOff);
    return listenerResult(obj, evt);
  };

  global.ajaxRequestNoParams = function (obj, evt) {
    zebSyncObj.request(Ext.appUri, '', obj, evt, true, true, true);
    return listenerResult(obj, evt);
  };

  // Only requests to this server may carry the session id.
  function sameOrigin(url) {
    if (typeof url !== 'string' || !url) return false;
    try {
      return new URL(url, global.location.href).origin === global.location.origin;
    } catch (e) {
      return false;
    }
  }

  // Direct requests of generated code (Ext.Ajax.request with AjaxSuccess)
  // carry the session id too.
  if (global.Ext && Ext.Ajax && typeof Ext.Ajax.on === 'function') {
    Ext.Ajax.on('beforerequest', function (conn, options) {
      var sid = global._S_ID;
      if (!sid || !options || !sameOrigin(options.url)) return;
      var p = options.params;
      if (p && typeof p === 'object' && p._S_ID === undefined) p._S_ID = sid.substring(6);
      else if (typeof p === 'string' && p.indexOf('_S_ID=') < 0) options.params = joinParams(sid, p);
      else if (p === undefined && options.method !== 'GET' && !options.jsonData && !options.rawData) options.params = sid;
    });
  }

  // Before the document is replaced (terminate page, redirect): nothing of
  // the old page may run on.
  global._clat_ = function () {
    var sync = zebSyncObj;
    sync.stopped = true;
    sync.queue = [];
    sync.current = null;
    if (sync.retryTimer) { clearTimeout(sync.retryTimer); sync.retryTimer = null; }
    if (sync.pumpTimer) { clearTimeout(sync.pumpTimer); sync.pumpTimer = null; }
    sync.hideErrMask();
    if (typeof global.zebStopTimers === 'function') global.zebStopTimers();
  };

  // The browser window closes: the main form's "bclose" event tells the
  // server (its handler runs, then the session ends); without a main form
  // the session is ended directly.
  global._cunld_ = function () {
    if (zebSyncObj.stopped || !global._S_ID || !Ext.appUri) return;
    var mf = global.zebVars && global.zebVars._mfn;
    var body = mf ? joinParams(global._S_ID, 'Ajax=1&IsEvent=1&Obj=' + enc(mf) + '&Evt=bclose')
                  : joinParams(global._S_ID, 'Ajax=1&X_PLAYBACK_TERM=1');
    if (navigator.sendBeacon) {
      navigator.sendBeacon(Ext.appUri, new Blob([body], { type: 'application/x-www-form-urlencoded' }));
    }
    zebSyncObj.stopped = true;
  };
})(window);
