// The page's bridge to the host, injected into the application's own pages before their
// scripts run. The back end calls this function with its transport:
//   { ipc: base address of commands, files: base address of local files,
//     events: address of the host's notice stream, or null when the host calls receive(),
//     frame: the key that marks a call as the top frame's }
// Only a top-level page that no other page opened gets the bridge; the key stays in this
// closure, so a sub-frame or pop-up of the same origin cannot make calls of its own.
// Replies and events arrive as one ordered stream of notices, in batches (an array each). A reply
// notice waits for its body, and the caller's continuation runs before the next notice, so a
// command's result always reaches the page before the events that the command caused.
function installShellBridge(global, transport) {
  if (global.top !== global || global.opener || global.__SHELL_IPC__) return

  const pending = new Map() // callback id -> { done, outcome, resolve, reject }
  const notices = []
  const listeners = new Map() // event name -> Map(listener id -> handler)
  let nextListenerId = 1
  let callCounter = 0
  let waitingForTask = false

  const taskChannel = new MessageChannel()
  let afterTask = null
  taskChannel.port1.onmessage = () => {
    const run = afterTask
    afterTask = null
    if (run) run()
  }
  function onNextTask(run) {
    afterTask = run
    taskChannel.port2.postMessage(null)
  }

  function newCallbackId() {
    callCounter += 1
    return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}-${callCounter}`
  }

  function settle(call) {
    if (call.outcome.ok) call.resolve(call.outcome.value)
    else call.reject(call.outcome.value)
  }

  function drain() {
    if (waitingForTask) return
    while (notices.length > 0) {
      const notice = notices[0]
      if (notice.kind === 'reply') {
        const call = pending.get(notice.id)
        if (call && !call.done) return // its body is still on the way
        notices.shift()
        if (!call) continue // a call of an earlier page, or one already settled
        pending.delete(notice.id)
        settle(call)
        waitingForTask = true
        onNextTask(() => {
          waitingForTask = false
          drain()
        })
        return
      }
      notices.shift()
      deliver(notice)
    }
  }

  function deliver(notice) {
    const handlers = listeners.get(notice.event)
    if (!handlers) return
    for (const handler of [...handlers.values()]) {
      try {
        handler({ event: notice.event, payload: notice.payload })
      } catch (error) {
        if (typeof global.reportError === 'function') global.reportError(error)
        else
          setTimeout(() => {
            throw error
          })
      }
    }
  }

  function receive(batch) {
    for (const notice of batch) notices.push(notice)
    drain()
  }

  async function readOutcome(response) {
    try {
      const type = response.headers.get('Content-Type') || ''
      const value = type.startsWith('application/octet-stream')
        ? await response.arrayBuffer()
        : JSON.parse(await response.text())
      return { ok: response.ok, value }
    } catch (error) {
      return { ok: false, value: `IPC reply could not be read: ${error.message}` }
    }
  }

  // Settles every finished call whose notice may have been lost while the stream was down.
  function settleFinishedCalls() {
    for (const [id, call] of pending) {
      if (!call.done) continue
      pending.delete(id)
      settle(call)
    }
  }

  function openNoticeStream() {
    return new Promise((resolve) => {
      const source = new global.EventSource(transport.events)
      let opened = false
      source.onopen = () => {
        if (opened) settleFinishedCalls()
        opened = true
        resolve()
      }
      source.onmessage = (message) => receive(JSON.parse(message.data))
    })
  }
  const ready = transport.events ? openNoticeStream() : Promise.resolve()

  // A half of a surrogate pair alone, as a string cut in its middle holds one: JSON.stringify
  // writes it as an escape that no strict JSON reader takes, so the host would refuse the call.
  const wellFormed = String.prototype.toWellFormed
    ? (text) => text.toWellFormed()
    : (text) => text.replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, (c) => (c.length === 2 ? c : '\ufffd'))

  // Every string of the argument, names of fields too, with each lone half as U+FFFD.
  function wellFormedValue(_key, value) {
    if (typeof value === 'string') return wellFormed(value)
    if (value === null || typeof value !== 'object' || Array.isArray(value)) return value
    const names = Object.keys(value)
    if (names.every((name) => wellFormed(name) === name)) return value
    return Object.fromEntries(names.map((name) => [wellFormed(name), value[name]]))
  }

  async function invoke(command, args = {}) {
    await ready
    const id = newCallbackId()
    const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args)
    const query = `id=${encodeURIComponent(id)}&frame=${encodeURIComponent(transport.frame)}${bytes ? '&bytes=1' : ''}`
    const address = `${transport.ipc}${encodeURIComponent(command)}?${query}`
    return new Promise((resolve, reject) => {
      const call = { done: false, outcome: null, resolve, reject }
      pending.set(id, call)
      global
        .fetch(address, {
          method: 'POST',
          body: bytes ? args : JSON.stringify(args, wellFormedValue),
          cache: 'no-store',
        })
        .then(readOutcome, (error) => ({ ok: false, value: `IPC request failed: ${error.message}`, lost: true }))
        .then((outcome) => {
          call.done = true
          call.outcome = outcome
          if (outcome.lost && pending.delete(id)) settle(call) // no notice will come for it
          drain()
        })
    })
  }

  function listen(event, handler) {
    const id = nextListenerId++
    if (!listeners.has(event)) listeners.set(event, new Map())
    listeners.get(event).set(id, handler)
    return id
  }

  function unlisten(event, id) {
    const handlers = listeners.get(event)
    if (!handlers) return
    handlers.delete(id)
    if (handlers.size === 0) listeners.delete(event)
  }

  function convertFileSrc(path) {
    return `${transport.files}${encodeURIComponent(path)}`
  }

  Object.defineProperty(global, '__SHELL_IPC__', {
    value: Object.freeze({ invoke, listen, unlisten, convertFileSrc, receive }),
    enumerable: false,
    configurable: false,
    writable: false,
  })
}
