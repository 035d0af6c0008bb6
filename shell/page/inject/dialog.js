// Message and confirmation dialogs through the host. Both use the argument's own text
// conversion, so calling either without an argument fails.
window.alert = function alert(message) {
  window.__SHELL_IPC__.invoke('plugin:dialog|message', { message: message.toString() })
}

window.confirm = async function confirm(message) {
  return window.__SHELL_IPC__.invoke('plugin:dialog|confirm', { message: message.toString() })
}
