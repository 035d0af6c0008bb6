// A merging write as the document service applies it: nested maps merge, anything else replaces.
const isMap = (value) => typeof value === 'object' && value !== null && !Array.isArray(value)

export function mergeInto(target, changes) {
  const merged = { ...target }
  for (const [key, value] of Object.entries(changes)) {
    merged[key] = isMap(value) && isMap(target[key]) ? mergeInto(target[key], value) : value
  }
  return merged
}
