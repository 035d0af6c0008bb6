// A page module of the benchmarks' references, built from src/ as one script to run in the page.
import { fileURLToPath } from 'node:url'
import { build } from 'vite'

const root = fileURLToPath(new URL('../..', import.meta.url))

/** The script text of bench/page/<name>, with the page's aliases. */
export async function referenceBundle(name) {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    resolve: { alias: { '@': `${root}src`, '@shell': `${root}shell/page` } },
    build: {
      write: false,
      minify: true,
      lib: { entry: `${root}bench/page/${name}`, formats: ['iife'], name: 'kelvoReference' },
      rolldownOptions: { output: { inlineDynamicImports: true } },
    },
  })
  return output[0].output[0].code
}
