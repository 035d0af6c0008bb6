// Opens links that target a new window with the system's default handler instead.
const openablePrefixes = ['http://', 'https://', 'mailto:', 'tel:']

function installLinkOpener() {
  const body = document.body
  if (!body) return
  body.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null
    if (!link) return
    const href = link.href
    if (href && openablePrefixes.some((prefix) => href.startsWith(prefix)) && link.target === '_blank') {
      window.__SHELL_IPC__.invoke('plugin:shell|open', { path: href })
      event.preventDefault()
    }
  })
}

if (document.readyState === 'interactive' || document.readyState === 'complete') installLinkOpener()
else document.addEventListener('DOMContentLoaded', installLinkOpener, true)
