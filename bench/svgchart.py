"""A small horizontal bar chart written as SVG, with a target mark per bar."""
from xml.sax.saxutils import escape


def bar_chart(title, unit, bars, width=640):
    """bars: list of (label, value, target or None). Returns the SVG text of one panel."""
    label_width, bar_height, gap, top = 250, 22, 10, 34
    height = top + len(bars) * (bar_height + gap) + 24
    scale_max = max([v for _, v, _ in bars] + [t for _, _, t in bars if t] + [1e-9]) * 1.15
    plot_width = width - label_width - 70

    def x(value):
        return label_width + plot_width * value / scale_max

    out = [f'<g font-family="sans-serif" font-size="13">',
           f'<text x="10" y="20" font-weight="bold">{escape(title)}</text>']
    for i, (label, value, target) in enumerate(bars):
        y = top + i * (bar_height + gap)
        missed = target is not None and value > target
        colour = "#c0392b" if missed else "#2e86c1"
        out.append(f'<text x="{label_width - 8}" y="{y + 16}" text-anchor="end">{escape(label)}</text>')
        out.append(f'<rect x="{label_width}" y="{y}" width="{x(value) - label_width:.1f}" '
                   f'height="{bar_height}" fill="{colour}"/>')
        out.append(f'<text x="{x(value) + 5:.1f}" y="{y + 16}">{value:.2f}{escape(unit)}</text>')
        if target is not None:
            out.append(f'<line x1="{x(target):.1f}" y1="{y - 3}" x2="{x(target):.1f}" '
                       f'y2="{y + bar_height + 3}" stroke="#000" stroke-width="2" '
                       f'stroke-dasharray="4 2"/>')
    out.append(f'<text x="{label_width}" y="{height - 6}" fill="#555">dashed: target; '
               f'red: target missed</text>')
    out.append("</g>")
    return height, "\n".join(out)


def write_panels(path, panels, width=640):
    """panels: list of (title, unit, bars). Writes them one below the other."""
    parts, offset = [], 0
    for title, unit, bars in panels:
        height, body = bar_chart(title, unit, bars, width)
        parts.append(f'<g transform="translate(0,{offset})">{body}</g>')
        offset += height + 10
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{offset}" '
           f'viewBox="0 0 {width} {offset}">\n<rect width="100%" height="100%" fill="#fff"/>\n'
           + "\n".join(parts) + "\n</svg>\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg)
