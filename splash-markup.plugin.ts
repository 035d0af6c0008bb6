import { createElement, type ComponentType } from 'react'
import { renderToStaticMarkup } from 'react-dom/server'
import { runnerImport, type Plugin } from 'vite'

const ROOT = '<div id="root"></div>'
const ENTRY = /<script type="module" crossorigin src="([^"]+)"><\/script>/

// The page's HTML carries the splash as the app renders it, and the entry script starts only
// once the page has loaded. The web view shows a page that small once it has loaded, so the first
// frame then waits for the HTML, the stylesheet and the logo alone, not for the entry to be
// fetched, parsed and run. The app's first render replaces the splash with the same markup.
export function splashMarkup(root: string, alias: Record<string, string>): Plugin {
  return {
    name: 'splash-markup',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html) {
        const { module } = await runnerImport<{ SplashScreen: ComponentType }>(
          `${root}src/app/layout/splash-screen.tsx`,
          { configFile: false, logLevel: 'error', resolve: { alias } },
        )
        const entry = ENTRY.exec(html)
        if (!html.includes(ROOT) || !entry) throw new Error('index.html has no empty root or no entry script')
        const src = JSON.stringify(entry[1])
        const afterLoad =
          `<script>addEventListener('load', () => {` +
          `const entry = document.createElement('script'); entry.type = 'module'; entry.src = ${src}; ` +
          `document.head.append(entry)})</script>`
        return html
          .replace(entry[0], afterLoad)
          .replace(ROOT, `<div id="root">${renderToStaticMarkup(createElement(module.SplashScreen))}</div>`)
      },
    },
  }
}
